/*
 * Drives the H.264 encoder from the outside: settings and pictures go in, and the returned access
 * units are checked by their NAL units, by their header bytes and by decoding them again. Refusals
 * come first, then the sequence of picture types, then the decoded colours. The colour test keeps
 * one encoder and one decoder for its whole sequence, because P pictures build on the pictures
 * before them.
 */
#include "tools/h264-encoder/H264Encoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/ReferenceH264Decoder.h"
#include "tools/h264-encoder/H264AnnexB.h"

using qztool::H264AccessUnit;
using qztool::H264Encoder;
using qztool::H264EncoderSettings;
using qztool::H264FrameType;
using qztool::I420Picture;

namespace {

std::vector<int> nalTypes(const std::vector<uint8_t>& bytes) {
  std::vector<int> types;
  for (const qztool::H264NalUnit& nal : qztool::findNalUnits(bytes)) types.push_back(nal.type);
  return types;
}

struct Yuv {
  int y, u, v;
};

// Decodes with OpenH264's own decoder and samples Y, U and V in the middle of two rows.
class ReferenceDecoder {
 public:
  // When the decoder gives no picture, the result is false and top and bottom keep their old
  // values. Rows are given in luma pixels.
  bool decode(const std::vector<uint8_t>& unit, int topRow, int bottomRow, Yuv& top, Yuv& bottom) {
    qztest::DecodedPicture picture;
    if (!decoder_.decode(unit.data(), unit.size(), picture)) return false;
    const int x = picture.width / 2;
    auto sample = [&](int row) { return Yuv{picture.luma(x, row), picture.cb(x, row), picture.cr(x, row)}; };
    top = sample(topRow);
    bottom = sample(bottomRow);
    return true;
  }

 private:
  qztest::ReferenceH264Decoder decoder_;
};

}  // namespace

TEST(H264EncoderTest, RefusesSettingsOutOfRange) {
  // Each row breaks one setting, in the order width, height, frame rate, bitrate: 161 and 95 are
  // odd, and 61 is just over the accepted rate.
  const H264EncoderSettings cases[] = {
      {0, 96, 30.0f, 100000},  {161, 96, 30.0f, 100000}, {160, 95, 30.0f, 100000}, {160, -96, 30.0f, 100000},
      {160, 96, 0.0f, 100000}, {160, 96, 61.0f, 100000}, {160, 96, 30.0f, 0},
  };
  for (const H264EncoderSettings& s : cases) {
    H264Encoder encoder;
    EXPECT_FALSE(encoder.initialize(s)) << s.width << "x" << s.height << " " << s.frameRate << " " << s.bitrate;
    H264AccessUnit unit;
    // After a refused initialize, even a well-formed picture has to be refused.
    EXPECT_FALSE(encoder.encode(I420Picture::filled(160, 96, 0, 0, 0), unit));
  }
}

TEST(H264EncoderTest, RefusesPicturesThatDoNotFit) {
  H264Encoder encoder;
  ASSERT_TRUE(encoder.initialize({160, 96, 30.0f, 200000}));
  I420Picture shortChroma = I420Picture::filled(160, 96, 0, 0, 0);
  // The picture still claims 160x96, but its V plane holds 3839 bytes instead of 80 * 48 = 3840.
  shortChroma.v.pop_back();
  // 96x160 needs as many bytes as 160x96, so only a check of the dimensions can refuse it.
  const I420Picture cases[] = {I420Picture::filled(96, 160, 0, 0, 0), I420Picture(), shortChroma};
  for (const I420Picture& picture : cases) {
    H264AccessUnit unit;
    EXPECT_FALSE(encoder.encode(picture, unit));
  }
  H264AccessUnit unit;
  EXPECT_TRUE(encoder.encode(I420Picture::filled(160, 96, 0, 0, 0), unit));
}

TEST(H264EncoderTest, GivesConstrainedBaselineIdrThenPAndAnIdrOnRequest) {
  H264Encoder encoder;
  ASSERT_TRUE(encoder.initialize({160, 96, 30.0f, 200000}));
  struct Step {
    bool requestIdr;
    H264FrameType type;
    std::vector<int> nalTypes;
  };
  // NAL types 7, 8 and 5 are the SPS, the PPS and an IDR slice; 1 is a non-IDR slice. The first
  // picture is an IDR without a request, and a request counts for one picture only.
  const Step steps[] = {
      {false, H264FrameType::kIdr, {7, 8, 5}}, {false, H264FrameType::kP, {1}}, {false, H264FrameType::kP, {1}},
      {true, H264FrameType::kIdr, {7, 8, 5}},  {false, H264FrameType::kP, {1}},
  };
  int n = 0;
  for (const Step& step : steps) {
    if (step.requestIdr) encoder.requestIdr();
    H264AccessUnit unit;
    ASSERT_TRUE(encoder.encode(I420Picture::filled(160, 96, 40 + 20 * n, 100, 150), unit));
    EXPECT_EQ(unit.type, step.type) << "picture " << n;
    EXPECT_EQ(nalTypes(unit.bytes), step.nalTypes) << "picture " << n;
    ASSERT_GE(unit.bytes.size(), 4u);
    // With a four-byte start code, byte 4 is the NAL header, so the SPS payload begins at byte 5.
    EXPECT_EQ(std::vector<uint8_t>(unit.bytes.begin(), unit.bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 1}));
    if (step.type == H264FrameType::kIdr) {
      // profile_idc 66 (baseline) with constraint_set1_flag: constrained baseline.
      EXPECT_EQ(unit.bytes[5], 66);
      EXPECT_NE(unit.bytes[6] & 0x40, 0);
    }
    ++n;
  }
}

TEST(H264EncoderTest, PicturesDecodeToTheirColours) {
  const int width = 320, height = 192;
  H264Encoder encoder;
  ASSERT_TRUE(encoder.initialize({width, height, 30.0f, 500000}));
  ReferenceDecoder decoder;
  const Yuv colours[] = {{41, 240, 110}, {81, 90, 240}, {145, 54, 34}, {235, 128, 128}};
  const Yuv below = {16, 128, 128};
  // Only the top half changes colour. The edge at row 96 is a multiple of 16, so no macroblock
  // mixes both colours, and rows 48 and 144 lie well away from it.
  for (const Yuv& colour : colours) {
    I420Picture picture = I420Picture::filled(width, height, below.y, below.u, below.v);
    picture.fillRows(0, height / 2, colour.y, colour.u, colour.v);
    H264AccessUnit unit;
    ASSERT_TRUE(encoder.encode(picture, unit));
    Yuv top{}, bottom{};
    ASSERT_TRUE(decoder.decode(unit.bytes, height / 4, height * 3 / 4, top, bottom));
    EXPECT_NEAR(top.y, colour.y, 3);
    EXPECT_NEAR(top.u, colour.u, 3);
    EXPECT_NEAR(top.v, colour.v, 3);
    EXPECT_NEAR(bottom.y, below.y, 3);
    EXPECT_NEAR(bottom.u, below.u, 3);
    EXPECT_NEAR(bottom.v, below.v, 3);
  }
}
