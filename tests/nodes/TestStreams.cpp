/*
 * Produces H.264 access units whose pictures are flat colours computed from a running number, and
 * checks decoded pictures against those colours. flatColour is the shared key: the encoder side
 * paints with it, and a test recomputes it for the same number to know what isWholeFlatPicture
 * must find. unitsWithoutPicture cuts its first unit out of an already encoded stream.
 */
#include "tests/nodes/TestStreams.h"

#include <cstdlib>

#include "tools/h264-encoder/H264AnnexB.h"
#include "tools/h264-encoder/H264Encoder.h"

namespace qztest {

FlatColour flatColour(int number) {
  // Luma stays within 40 to 219 and chroma within 64 to 191, so the casts to uint8_t lose nothing.
  // Number 5 gives y = 40 + 185 % 180 = 45, u = 64 + 265 % 128 = 73 and v = 64 + 145 % 128 = 81.
  return {40 + (number * 37) % 180, 64 + (number * 53) % 128, 64 + (number * 29) % 128};
}

TestStream encodeFlatStream(int width, int height, int count, int firstNumber, int idrInterval) {
  TestStream stream;
  qztool::H264Encoder encoder;
  if (!encoder.initialize({width, height, 30.0f, 2000000})) return stream;
  stream.width = width;
  stream.height = height;
  for (int n = 0; n < count; ++n) {
    const FlatColour colour = flatColour(firstNumber + n);
    const qztool::I420Picture picture = qztool::I420Picture::filled(
        width, height, static_cast<uint8_t>(colour.y), static_cast<uint8_t>(colour.u), static_cast<uint8_t>(colour.v));
    if (n % idrInterval == 0) encoder.requestIdr();
    qztool::H264AccessUnit unit;
    // One failed picture discards the whole stream, so a caller sees either all units or none.
    if (!encoder.encode(picture, unit) || unit.bytes.empty()) return TestStream();
    stream.units.push_back(std::move(unit.bytes));
  }
  return stream;
}

std::vector<std::vector<uint8_t>> unitsWithoutPicture(const TestStream& stream) {
  std::vector<std::vector<uint8_t>> units;
  // at(0) throws on a stream without units.
  const std::vector<uint8_t>& idr = stream.units.at(0);
  for (const qztool::H264NalUnit& nal : qztool::findNalUnits(idr)) {
    // Type 5 is an IDR slice; the bytes before it are kept.
    if (nal.type == 5) {
      units.emplace_back(idr.begin(), idr.begin() + static_cast<long>(nal.offset));
      break;
    }
  }
  units.push_back({0x00, 0x00, 0x01, 0x0c, 0xff, 0xff, 0xff});  // filler data
  units.push_back(std::vector<uint8_t>(64, 0x5a));
  return units;
}

bool isWholeFlatPicture(const qz_client::QZCCUDecodedPicture& picture, int width, int height, const FlatColour& colour,
                        int tolerance) {
  if (picture.width != width || picture.height != height) return false;
  auto near = [tolerance](uint8_t sample, int expected) { return std::abs(sample - expected) <= tolerance; };
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (!near(picture.y[row * picture.yStride + column], colour.y)) return false;
    }
  }
  for (int row = 0; row < height / 2; ++row) {
    for (int column = 0; column < width / 2; ++column) {
      if (!near(picture.u[row * picture.uvStride + column], colour.u)) return false;
      if (!near(picture.v[row * picture.uvStride + column], colour.v)) return false;
    }
  }
  return true;
}

}  // namespace qztest
