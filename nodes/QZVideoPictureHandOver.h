// QZVideoPictureHandOver: the board picture's way from the engine's player thread, which
// decodes each frame, to the main thread, which uploads the picture. One lock guards the
// decoder's planes: the player thread holds it around each decode, which ends the validity of
// the previous planes (after a resolution change the decoder may have freed them); the main
// thread only tries it, so a render never waits for a decode, and hands a picture to its
// upload only while that picture is fresh, the newest decode's own output. Nothing is copied
// and nothing is allocated per frame.
// Threads: receive on the player thread; everything else on the main thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "client/QZCCUH264Decoder.h"

namespace cocos2d {

class QZVideoPictureHandOver {
 public:
  // A picture handed to the main thread's upload, valid only during that call.
  struct Picture {
    const qz_client::QZCCUDecodedPicture& planes;
    int32_t sequenceNo;  // of the frame that gave it
  };

  QZVideoPictureHandOver() = default;
  ~QZVideoPictureHandOver();
  QZVideoPictureHandOver(const QZVideoPictureHandOver&) = delete;
  QZVideoPictureHandOver& operator=(const QZVideoPictureHandOver&) = delete;

  // Creates the decoder; false when that failed (every frame is then dropped).
  bool initialize();

  // One received frame: dropped when its sequence number repeats the last one (0 never
  // counts as a repeat), decoded otherwise. Nothing after close.
  void receive(const uint8_t* data, int size, int32_t sequenceNo);

  // Calls upload(const Picture&) with a fresh picture, unless a decode holds the lock now or
  // no picture came out since the last one taken. True when it was called.
  template <class Upload>
  bool takeFresh(Upload&& upload) {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !fresh_) return false;
    fresh_ = false;
    upload(Picture{planes_, pictureSequenceNo_});
    return true;
  }

  // Waits for a decode in progress and releases the decoder; later frames are dropped.
  void close();

  // Pictures the decoder gave so far.
  int64_t getPictureCount() const;

 private:
  mutable std::mutex mutex_;
  qz_client::QZCCUH264Decoder decoder_;
  bool closed_ = false;
  int32_t lastSequenceNo_ = 0;
  qz_client::QZCCUDecodedPicture planes_;
  int32_t pictureSequenceNo_ = 0;
  bool fresh_ = false;
  int64_t pictureCount_ = 0;
};

}  // namespace cocos2d
