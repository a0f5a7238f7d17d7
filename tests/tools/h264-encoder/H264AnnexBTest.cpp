/*
 * Checks the two levels at which an H.264 Annex B stream is cut: into NAL units, and into access
 * units of one picture each. The tests join small hand-made units into streams and expect the same
 * pieces back. Start codes belong to the unit they open, so the pieces follow each other without
 * gaps.
 */
#include "tools/h264-encoder/H264AnnexB.h"

#include <gtest/gtest.h>

using qztool::findNalUnits;
using qztool::splitAccessUnits;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kSps = {0, 0, 0, 1, 0x67, 0x42, 0xc0, 0x0b};
const Bytes kPps = {0, 0, 0, 1, 0x68, 0xce, 0x3c, 0x80};
const Bytes kIdr = {0, 0, 0, 1, 0x65, 0xb8, 0x00, 0x04};
// The top bit of the byte after 0x41 decides: 0x9a starts with a 1 bit, which codes
// first_mb_in_slice as 0, while 0x5a starts with 010, which codes 1.
const Bytes kP1 = {0, 0, 1, 0x41, 0x9a, 0x01};           // first slice of a picture
const Bytes kP1Second = {0, 0, 1, 0x41, 0x5a, 0x02};     // first_mb_in_slice above 0
const Bytes kP2 = {0, 0, 0, 1, 0x41, 0x9a, 0x03, 0x00};  // trailing zero kept in its unit

}  // namespace

TEST(H264AnnexBTest, FindsNalUnitsWithThreeAndFourByteStartCodes) {
  const Bytes stream = concat({kSps, kPps, kIdr, kP1});
  const std::vector<qztool::H264NalUnit> units = findNalUnits(stream);
  ASSERT_EQ(units.size(), 4u);
  // A type is the low five bits of the byte after the start code, for example 0x67 & 0x1f = 7.
  const int types[] = {7, 8, 5, 1};
  const size_t sizes[] = {8, 8, 8, 6};
  size_t offset = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i].type, types[i]);
    EXPECT_EQ(units[i].offset, offset);
    EXPECT_EQ(units[i].size, sizes[i]);
    offset += sizes[i];
  }
}

TEST(H264AnnexBTest, SplitsAStreamIntoPictures) {
  struct Case {
    const char* name;
    Bytes stream;
    std::vector<Bytes> expected;
  };
  // Parameter sets open the picture that follows them, so a second SPS ends the P picture before
  // it. Bytes without a start code give no picture at all, but a bare start code is kept as a
  // unit.
  const Case cases[] = {
      {"IDR with its parameter sets, then P pictures",
       concat({kSps, kPps, kIdr, kP1, kP2}),
       {concat({kSps, kPps, kIdr}), kP1, kP2}},
      {"a picture of two slices", concat({kP1, kP1Second, kP2}), {concat({kP1, kP1Second}), kP2}},
      {"a second IDR",
       concat({kSps, kPps, kIdr, kP1, kSps, kPps, kIdr}),
       {concat({kSps, kPps, kIdr}), kP1, concat({kSps, kPps, kIdr})}},
      {"nothing", {}, {}},
      {"no start code", {1, 2, 3}, {}},
      {"a start code at the very end", {0, 0, 1}, {{0, 0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitAccessUnits(c.stream), c.expected) << c.name;
}
