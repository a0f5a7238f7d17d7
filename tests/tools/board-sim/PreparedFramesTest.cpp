/*
 * Checks how a recorded Annex B stream is cut into access units and then served one per request.
 * The hand-made stream holds an IDR picture, a P picture and a P picture of two slices, so both
 * tests know which unit must come out.
 */
#include "tools/board-sim/PreparedFrames.h"

#include <gtest/gtest.h>

namespace boardsim {
namespace {

// SPS, PPS, IDR slice | P slice | P slice (two slices of one picture: the second does not start it).
const std::vector<uint8_t> kStream = {
    0, 0, 0, 1, 0x67, 0x42, 0,    0, 0, 1, 0x68, 0xCE, 0,    0, 1, 0x65, 0x88, 0x84,  // unit 0
    0, 0, 0, 1, 0x41, 0x9A, 0x01,                                                     // unit 1
    0, 0, 0, 1, 0x41, 0x9A, 0x02, 0, 0, 1, 0x41, 0x40, 0x03,                          // unit 2
};

TEST(PreparedFramesTest, SplitsAnnexBAtPictureBoundaries) {
  const std::vector<AccessUnit> units = PreparedFrames::splitAnnexB(kStream);
  ASSERT_EQ(units.size(), 3u);
  EXPECT_TRUE(units[0].idr);
  EXPECT_FALSE(units[1].idr);
  EXPECT_EQ(units[0].bytes.size(), 18u);
  EXPECT_EQ(units[1].bytes, (std::vector<uint8_t>{0, 0, 0, 1, 0x41, 0x9A, 0x01}));
  EXPECT_EQ(units[2].bytes.size(), 13u);
}

TEST(PreparedFramesTest, JumpsToAnIdrWhenOneIsRequired) {
  PreparedFrames frames(PreparedFrames::splitAnnexB(kStream));
  AccessUnit out;
  FrameRequest plain;
  FrameRequest idr;
  idr.idrRequired = true;
  // Serving wraps round after the last unit. Step three needs an IDR while unit 2 is due, so unit
  // 2 is skipped and unit 0 comes again; units 1, 2 and 0 follow.
  const struct {
    const FrameRequest* request;
    bool idr;
  } steps[] = {{&plain, true}, {&plain, false}, {&idr, true}, {&plain, false}, {&plain, false}, {&plain, true}};
  for (const auto& step : steps) {
    ASSERT_TRUE(frames.next(*step.request, out));
    EXPECT_EQ(out.idr, step.idr);
  }
  EXPECT_FALSE(PreparedFrames({}).next(plain, out));
}

}  // namespace
}  // namespace boardsim
