// QZCCUH264Decoder: one OpenH264 decoder turning the board's H.264 access units into planar
// YUV 4:2:0 pictures; each access unit gives its own picture on the same call.
// Thread contract: decode runs on one thread (the engine's player thread); initialize and
// destroy run on another (the main thread) and the caller guarantees that neither ever
// overlaps a decode (the video node removes its listener before it destroys the decoder).
#pragma once

#include <cstdint>

class ISVCDecoder;

namespace qz_client {

// One decoded picture. The planes belong to the decoder and stay valid until the next
// decode or destroy; U and V have half the width and half the height of the picture.
struct QZCCUDecodedPicture {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  int yStride = 0;   // bytes per row of the Y plane
  int uvStride = 0;  // bytes per row of the U and V planes
  int width = 0;     // pixels
  int height = 0;    // pixels
};

class QZCCUH264Decoder {
 public:
  QZCCUH264Decoder() = default;
  ~QZCCUH264Decoder();
  QZCCUH264Decoder(const QZCCUH264Decoder&) = delete;
  QZCCUH264Decoder& operator=(const QZCCUH264Decoder&) = delete;

  // Creates and configures the decoder; false (and no decoder kept) when that fails.
  bool initialize();
  // 0 when a picture came out (and `picture` is set), -1 otherwise (`picture` unchanged).
  int decode(const uint8_t* data, int length, QZCCUDecodedPicture& picture);
  // Releases the decoder; nothing when there is none.
  void destroy();

 private:
  ISVCDecoder* decoder_ = nullptr;
};

}  // namespace qz_client
