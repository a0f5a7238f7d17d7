// An H.264 encoder for the project's tools (the board simulator's live picture, test
// streams): I420 pictures in, constrained-baseline Annex-B access units out, one slice per
// picture, an IDR (with its parameter sets) first and whenever one is requested.
// One thread at a time per encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/h264-encoder/I420Picture.h"

class ISVCEncoder;

namespace qztool {

struct H264EncoderSettings {
  int width = 0;            // even
  int height = 0;           // even
  float frameRate = 30.0f;  // pictures per second, 1 to 60
  int bitrate = 0;          // target bits per second, above 0
};

enum class H264FrameType { kIdr, kI, kP, kSkipped };

struct H264AccessUnit {
  H264FrameType type = H264FrameType::kSkipped;
  std::vector<uint8_t> bytes;  // Annex-B NAL units with start codes; empty when skipped
};

class H264Encoder {
 public:
  H264Encoder() = default;
  ~H264Encoder();
  H264Encoder(const H264Encoder&) = delete;
  H264Encoder& operator=(const H264Encoder&) = delete;

  // False for settings out of range or when the library refuses them.
  bool initialize(const H264EncoderSettings& settings);
  // Encodes the next picture, which must have the configured size. False on failure.
  bool encode(const I420Picture& picture, H264AccessUnit& out);
  // The next encoded picture is an IDR.
  void requestIdr();
  void destroy();

 private:
  ISVCEncoder* encoder_ = nullptr;
  H264EncoderSettings settings_;
  long long pictureCount_ = 0;
};

}  // namespace qztool
