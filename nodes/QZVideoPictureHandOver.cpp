/*
 * Serialises decoding, closing and the picture count on one mutex; receive marks a picture fresh
 * only after a successful decode, and close ends all decoding.
 */
#include "nodes/QZVideoPictureHandOver.h"

namespace cocos2d {

QZVideoPictureHandOver::~QZVideoPictureHandOver() { close(); }

bool QZVideoPictureHandOver::initialize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoder_.initialize();
}

void QZVideoPictureHandOver::receive(const uint8_t* data, int size, int32_t sequenceNo) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return;
  if (sequenceNo != 0 && sequenceNo == lastSequenceNo_) return;
  // Noted before the data is checked or decoded, so a frame that is empty or fails still makes the
  // next one with its number a repeat.
  lastSequenceNo_ = sequenceNo;
  if (data == nullptr || size <= 0) return;
  // Whatever the decode gives, the planes handed out before are no longer valid.
  fresh_ = false;
  if (decoder_.decode(data, size, planes_) != 0) return;
  fresh_ = true;
  pictureSequenceNo_ = sequenceNo;
  ++pictureCount_;
}

void QZVideoPictureHandOver::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  fresh_ = false;
  decoder_.destroy();
}

int64_t QZVideoPictureHandOver::getPictureCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pictureCount_;
}

}  // namespace cocos2d
