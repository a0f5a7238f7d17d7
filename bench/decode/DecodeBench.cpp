// decode: how fast QZCCUH264Decoder turns 720p, 1080p and 4K board-like streams into
// pictures, on one thread, next to a bare OpenH264 loop doing the same calls on the same stream.
// Prints `name: value unit` lines.
#include <wels/codec_api.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/QZCCUH264Decoder.h"
#include "tools/h264-encoder/BoardPicture.h"
#include "tools/h264-encoder/H264Encoder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stream {
  std::string name;
  int width, height, bitrate;
  // Fewer pictures and rounds for the largest stream keep the run short.
  int pictures, rounds;
  std::vector<qztool::H264AccessUnit> units;
};

const int kIdrEvery = 60;

bool encodeStream(Stream& s) {
  qztool::H264Encoder encoder;
  if (!encoder.initialize({s.width, s.height, 30.0f, s.bitrate})) return false;
  const qztool::BoardPictures board(s.width, s.height);
  for (int n = 0; n < s.pictures; ++n) {
    if (n > 0 && n % kIdrEvery == 0) encoder.requestIdr();
    qztool::H264AccessUnit unit;
    if (!encoder.encode(board.picture(n), unit)) return false;
    s.units.push_back(std::move(unit));
  }
  return true;
}

// Milliseconds per access unit; `pictures` counts the ones that gave a picture.
struct Timings {
  std::vector<double> all, idr;
  int pictures = 0;
  double totalMs = 0;

  template <typename Decode>
  void time(const qztool::H264AccessUnit& unit, Decode decode) {
    const Clock::time_point start = Clock::now();
    const bool picture = decode(unit.bytes);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    all.push_back(ms);
    if (unit.type == qztool::H264FrameType::kIdr) idr.push_back(ms);
    totalMs += ms;
    pictures += picture ? 1 : 0;
  }
};

// The same library calls without the wrapper: DecodeFrame2, and once more without input
// when the first call gives no picture.
class BareDecoder {
 public:
  BareDecoder() {
    WelsCreateDecoder(&decoder_);
    SDecodingParam param;
    std::memset(&param, 0, sizeof param);
    param.uiTargetDqLayer = 255;
    param.sVideoProperty.size = sizeof param.sVideoProperty;
    param.sVideoProperty.eVideoBsType = VIDEO_BITSTREAM_DEFAULT;
    decoder_->Initialize(&param);
  }
  ~BareDecoder() {
    decoder_->Uninitialize();
    WelsDestroyDecoder(decoder_);
  }
  bool decode(const std::vector<uint8_t>& bytes) {
    unsigned char* planes[3] = {};
    SBufferInfo info;
    std::memset(&info, 0, sizeof info);
    decoder_->DecodeFrame2(bytes.data(), static_cast<int>(bytes.size()), planes, &info);
    if (info.iBufferStatus == 1) return true;
    std::memset(&info, 0, sizeof info);
    decoder_->DecodeFrame2(nullptr, 0, planes, &info);
    return info.iBufferStatus == 1;
  }

 private:
  ISVCDecoder* decoder_ = nullptr;
};

// Both decoders take each access unit in turn (the order alternating), so whatever else the
// machine does weighs on both alike.
void timeRound(const Stream& s, Timings& wrapper, Timings& bare) {
  qz_client::QZCCUH264Decoder ours;
  if (!ours.initialize()) return;
  BareDecoder reference;
  auto throughWrapper = [&](const std::vector<uint8_t>& bytes) {
    qz_client::QZCCUDecodedPicture picture;
    return ours.decode(bytes.data(), static_cast<int>(bytes.size()), picture) == 0;
  };
  auto throughLibrary = [&](const std::vector<uint8_t>& bytes) { return reference.decode(bytes); };
  for (size_t n = 0; n < s.units.size(); ++n) {
    if (n % 2 == 0) {
      wrapper.time(s.units[n], throughWrapper);
      bare.time(s.units[n], throughLibrary);
    } else {
      bare.time(s.units[n], throughLibrary);
      wrapper.time(s.units[n], throughWrapper);
    }
  }
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * (values.size() - 1) + 0.5)];
}

void report(const std::string& name, const Timings& t) {
  std::printf("%s_frames_per_second: %.1f frames/s\n", name.c_str(), t.all.size() * 1000.0 / t.totalMs);
  std::printf("%s_p50: %.3f ms\n", name.c_str(), percentile(t.all, 0.50));
  std::printf("%s_p99: %.3f ms\n", name.c_str(), percentile(t.all, 0.99));
  std::printf("%s_idr_max: %.3f ms\n", name.c_str(),
              t.idr.empty() ? 0.0 : *std::max_element(t.idr.begin(), t.idr.end()));
  std::printf("%s_pictures_missing: %zu pictures\n", name.c_str(), t.all.size() - t.pictures);
}

}  // namespace

int main() {
  Stream streams[] = {{"720p", 1280, 720, 2000000, 300, 5, {}},
                      {"1080p", 1920, 1080, 4000000, 300, 5, {}},
                      {"4k", 3840, 2160, 16000000, 120, 2, {}}};
  for (Stream& s : streams) {
    if (!encodeStream(s)) {
      std::fprintf(stderr, "decode: the %s stream cannot be encoded\n", s.name.c_str());
      return 1;
    }
    size_t bytes = 0;
    for (const auto& unit : s.units) bytes += unit.bytes.size();
    std::printf("%s_stream: %d pictures, %d bit/s target, %zu bytes, IDR every %d\n", s.name.c_str(), s.pictures,
                s.bitrate, bytes, kIdrEvery);
    Timings wrapper, bare;
    for (int round = 0; round < s.rounds; ++round) timeRound(s, wrapper, bare);
    report(s.name + "_wrapper", wrapper);
    report(s.name + "_bare", bare);
    std::printf("%s_wrapper_cost: %.1f %%\n", s.name.c_str(), (wrapper.totalMs / bare.totalMs - 1.0) * 100.0);
  }
  return 0;
}
