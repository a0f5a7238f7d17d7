/*
 * Decodes a small H.264 stream and checks the pixels, the return codes and the lifetime rules of
 * the decoder. The stream file is split into access units, and each goes through decode(), which
 * gives 0 and fills the picture, or gives -1 and, where that is checked, leaves the picture as it
 * was. A decoder needs initialize() before decode() and can be initialised again after destroy().
 * It keeps state between calls, so parameter sets given in one call serve a slice given in the
 * next.
 */
#include "client/QZCCUH264Decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "tools/h264-encoder/H264AnnexB.h"

using qz_client::QZCCUDecodedPicture;
using qz_client::QZCCUH264Decoder;

namespace {

using Bytes = std::vector<uint8_t>;

struct Yuv {
  int y, u, v;
};

// What h264-fixture printed for the committed stream (tests/data/h264/README.md).
const Yuv kTopColours[] = {{41, 240, 110}, {81, 90, 240},   {145, 54, 34},  {210, 16, 146}, {106, 202, 222},
                           {170, 166, 16}, {235, 128, 128}, {16, 128, 128}, {41, 240, 110}, {81, 90, 240}};
// The lower half keeps one colour while the upper half changes with every picture, so a picture
// that came out one call late would not match its row of kTopColours.
const Yuv kBottomColour = {128, 96, 160};
const int kWidth = 320, kHeight = 192;

std::vector<Bytes> fixtureAccessUnits() {
  std::ifstream file(std::string(QZ_TEST_DATA_DIR) + "/h264/flat-320x192.h264", std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. A file that does
  // not open gives no bytes, so the tests check the units before they index them.
  const Bytes stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return qztool::splitAccessUnits(stream);
}

// Every pixel of rows [top, bottom) within ±3 of `colour`, in all three planes.
void expectFlatRows(const QZCCUDecodedPicture& p, int top, int bottom, const Yuv& colour, int picture) {
  int worst = 0;
  for (int row = top; row < bottom; ++row) {
    for (int x = 0; x < p.width; ++x) worst = std::max(worst, std::abs(p.y[row * p.yStride + x] - colour.y));
    // The chroma planes have half the width and half the height, so rows 2n and 2n + 1 both read
    // chroma row n. The division must come before the multiplication: row 5 starts at 2 *
    // uvStride.
    for (int x = 0; x < p.width / 2; ++x) {
      worst = std::max(worst, std::abs(p.u[row / 2 * p.uvStride + x] - colour.u));
      worst = std::max(worst, std::abs(p.v[row / 2 * p.uvStride + x] - colour.v));
    }
  }
  EXPECT_LE(worst, 3) << "picture " << picture << ", rows " << top << "-" << bottom;
}

QZCCUDecodedPicture untouchedPicture() {
  // Static, so each call gives the same address and expectUntouched() can compare with a fresh
  // copy. It is a single byte and serves as an address, not as pixels.
  static uint8_t marker = 0;
  QZCCUDecodedPicture p;
  p.y = p.u = p.v = &marker;
  p.yStride = p.uvStride = p.width = p.height = 77;
  return p;
}

void expectUntouched(const QZCCUDecodedPicture& p) {
  const QZCCUDecodedPicture before = untouchedPicture();
  EXPECT_EQ(p.y, before.y);
  EXPECT_EQ(p.width, before.width);
  EXPECT_EQ(p.yStride, before.yStride);
}

}  // namespace

TEST(QZCCUH264DecoderTest, EveryAccessUnitGivesItsOwnPictureOnTheSameCall) {
  const std::vector<Bytes> units = fixtureAccessUnits();
  ASSERT_EQ(units.size(), std::size(kTopColours));
  QZCCUH264Decoder decoder;
  ASSERT_TRUE(decoder.initialize());
  for (size_t n = 0; n < units.size(); ++n) {
    QZCCUDecodedPicture picture;
    ASSERT_EQ(decoder.decode(units[n].data(), static_cast<int>(units[n].size()), picture), 0) << "picture " << n;
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    EXPECT_GE(picture.yStride, kWidth);
    EXPECT_GE(picture.uvStride, kWidth / 2);
    ASSERT_NE(picture.y, nullptr);
    ASSERT_NE(picture.u, nullptr);
    ASSERT_NE(picture.v, nullptr);
    // Rows next to the colour edge may blend; everything 16 rows away is flat.
    expectFlatRows(picture, 0, kHeight / 2 - 16, kTopColours[n], static_cast<int>(n));
    // With 192 rows, the two checks cover 0 to 79 and 112 to 191 and leave out 16 rows on each
    // side of the edge at 96.
    expectFlatRows(picture, kHeight / 2 + 16, kHeight, kBottomColour, static_cast<int>(n));
  }
}

TEST(QZCCUH264DecoderTest, ParameterSetsAloneGiveNoPictureAndTheSliceAfterThemDoes) {
  const std::vector<Bytes> units = fixtureAccessUnits();
  ASSERT_FALSE(units.empty());
  const std::vector<qztool::H264NalUnit> nals = qztool::findNalUnits(units[0]);
  ASSERT_EQ(nals.size(), 3u);  // SPS, PPS, IDR slice
  const size_t sliceStart = nals[2].offset;
  QZCCUH264Decoder decoder;
  ASSERT_TRUE(decoder.initialize());
  QZCCUDecodedPicture picture = untouchedPicture();
  // Here -1 means no picture yet, not a broken decoder: the slice sent next, without its parameter
  // sets, decodes because these were kept.
  EXPECT_EQ(decoder.decode(units[0].data(), static_cast<int>(sliceStart), picture), -1);
  expectUntouched(picture);
  EXPECT_EQ(decoder.decode(units[0].data() + sliceStart, static_cast<int>(units[0].size() - sliceStart), picture), 0);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(decoder.decode(units[1].data(), static_cast<int>(units[1].size()), picture), 0);
}

TEST(QZCCUH264DecoderTest, RefusesWithoutADecoderAndWithoutData) {
  const std::vector<Bytes> units = fixtureAccessUnits();
  ASSERT_FALSE(units.empty());
  const Bytes& idr = units[0];
  enum class State { kNeverInitialised, kDestroyed, kReady };
  struct Case {
    const char* name;
    State state;
    const uint8_t* data;
    int length;
  };
  // Each row has one thing wrong, so only that can cause the -1. The null pointer comes with
  // length 100, which a check of the length alone would let through.
  const Case cases[] = {
      {"before initialize", State::kNeverInitialised, idr.data(), static_cast<int>(idr.size())},
      {"after destroy", State::kDestroyed, idr.data(), static_cast<int>(idr.size())},
      {"empty", State::kReady, idr.data(), 0},
      {"negative length", State::kReady, idr.data(), -5},
      {"no data", State::kReady, nullptr, 100},
  };
  for (const Case& c : cases) {
    QZCCUH264Decoder decoder;
    if (c.state != State::kNeverInitialised) {
      ASSERT_TRUE(decoder.initialize());
    }
    if (c.state == State::kDestroyed) decoder.destroy();
    QZCCUDecodedPicture picture = untouchedPicture();
    EXPECT_EQ(decoder.decode(c.data, c.length, picture), -1) << c.name;
    expectUntouched(picture);
    // Called twice whatever the state, so destroy() must cope with a decoder that was never
    // initialised or is already destroyed.
    decoder.destroy();
    decoder.destroy();
  }
}

TEST(QZCCUH264DecoderTest, CanBeInitialisedAgainAfterDestroy) {
  const std::vector<Bytes> units = fixtureAccessUnits();
  ASSERT_FALSE(units.empty());
  QZCCUH264Decoder decoder;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(decoder.initialize());
    ASSERT_TRUE(decoder.initialize());  // a second initialize replaces the decoder
    QZCCUDecodedPicture picture;
    EXPECT_EQ(decoder.decode(units[0].data(), static_cast<int>(units[0].size()), picture), 0);
    decoder.destroy();
  }
}

TEST(QZCCUH264DecoderTest, RandomAndDamagedInputNeverCrashes) {
  const std::vector<Bytes> units = fixtureAccessUnits();
  ASSERT_FALSE(units.empty());
  // The fixed seed gives the same 400 inputs on each run, so a failure can be repeated. One
  // decoder takes them all, so state left by a damaged input meets the next one.
  std::mt19937 random(20261218);
  QZCCUH264Decoder decoder;
  ASSERT_TRUE(decoder.initialize());
  for (int i = 0; i < 400; ++i) {
    Bytes input;
    if (i % 2 == 0) {
      input.resize(1 + random() % 3000);
      for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
      // Half of the random inputs get a start code and the NAL header 0x65, whose low five bits
      // are 5, an IDR slice, so their bytes are presented as slice data.
      if (i % 4 == 0) input.insert(input.begin(), {0, 0, 0, 1, 0x65});
    } else {
      input = units[random() % units.size()];
      for (int flips = 1 + random() % 8; flips > 0; --flips) input[random() % input.size()] ^= 1 << (random() % 8);
    }
    QZCCUDecodedPicture picture;
    const int result = decoder.decode(input.data(), static_cast<int>(input.size()), picture);
    ASSERT_TRUE(result == 0 || result == -1);
    if (result == 0) {
      EXPECT_GT(picture.width, 0);
      EXPECT_GE(picture.yStride, picture.width);
    }
  }
}
