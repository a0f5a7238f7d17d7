// OpenH264's own decoder, for tests that check what an encoder produced: one access unit in,
// its picture out on the same call. Header-only, so only tests that link OpenH264 use it.
#pragma once

#include <wels/codec_api.h>

#include <cstdint>
#include <cstring>

namespace qztest {

struct DecodedPicture {
  unsigned char* planes[3] = {};
  int strides[2] = {};
  int width = 0;
  int height = 0;

  int luma(int x, int y) const { return planes[0][y * strides[0] + x]; }
  int cb(int x, int y) const { return planes[1][y / 2 * strides[1] + x / 2]; }
  int cr(int x, int y) const { return planes[2][y / 2 * strides[1] + x / 2]; }
};

class ReferenceH264Decoder {
 public:
  ReferenceH264Decoder() {
    WelsCreateDecoder(&decoder_);
    SDecodingParam param;
    std::memset(&param, 0, sizeof param);
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_AVC;
    decoder_->Initialize(&param);
  }
  ~ReferenceH264Decoder() {
    decoder_->Uninitialize();
    WelsDestroyDecoder(decoder_);
  }
  ReferenceH264Decoder(const ReferenceH264Decoder&) = delete;
  ReferenceH264Decoder& operator=(const ReferenceH264Decoder&) = delete;

  // False when the unit gave no picture; the picture's planes stay valid until the next call.
  bool decode(const uint8_t* unit, size_t size, DecodedPicture& picture) {
    SBufferInfo info;
    std::memset(&info, 0, sizeof info);
    picture = DecodedPicture{};
    decoder_->DecodeFrameNoDelay(unit, static_cast<int>(size), picture.planes, &info);
    if (info.iBufferStatus != 1) return false;
    picture.strides[0] = info.UsrData.sSystemBuffer.iStride[0];
    picture.strides[1] = info.UsrData.sSystemBuffer.iStride[1];
    picture.width = info.UsrData.sSystemBuffer.iWidth;
    picture.height = info.UsrData.sSystemBuffer.iHeight;
    return true;
  }

 private:
  ISVCDecoder* decoder_ = nullptr;
};

}  // namespace qztest
