/*
 * Checks the mapping against window points worked out by hand: first a table of window and canvas
 * shapes, then rectangles and labels in one 800 x 600 window. The expected values depend on
 * rounding down, so a change to rounding to nearest would fail them.
 */
#include "tests/e2e/ShowAllMapping.h"

#include <gtest/gtest.h>

namespace qze2e {
namespace {

struct MappingCase {
  int clientWidth, clientHeight;
  float designWidth, designHeight;
  float designX, designY;
  int windowX, windowY;
  int sideBar, topBar;
};

TEST(ShowAllMappingTest, TheCanvasFitsByOneFactorAndIsCentred) {
  // In the 1000 x 600 window the height decides: min(1000 / 2048, 600 / 1536) = 0.390625. The
  // canvas is then 800 wide and each bar 100, so design x 512 lands on 100 + 200 = 300.
  const MappingCase cases[] = {
      {800, 600, 2048, 1536, 0, 0, 0, 0, 0, 0},            // 4:3 in 4:3: no bars
      {800, 600, 2048, 1536, 2047, 1535, 799, 599, 0, 0},  // the last design unit is the last pixel
      {800, 450, 2048, 1536, 0, 0, 100, 0, 100, 0},        // 4:3 in 16:9: bars beside
      {800, 450, 2048, 1536, 1024, 768, 400, 225, 100, 0},
      {800, 450, 2730, 1536, 1365, 768, 400, 225, 0, 0},  // the wide board frame fills 16:9
      {800, 800, 2048, 1536, 1024, 0, 400, 100, 0, 100},  // bars above and below
      {1000, 600, 2048, 1536, 512, 384, 300, 150, 100, 0},
  };
  for (const MappingCase& c : cases) {
    const ShowAllMapping mapping(c.clientWidth, c.clientHeight, c.designWidth, c.designHeight);
    const WindowPoint at = mapping.toWindow(c.designX, c.designY);
    SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight) + " at " +
                 std::to_string(c.designX) + "," + std::to_string(c.designY));
    EXPECT_EQ(at.x, c.windowX);
    EXPECT_EQ(at.y, c.windowY);
    EXPECT_EQ(mapping.sideBar(), c.sideBar);
    EXPECT_EQ(mapping.topBar(), c.topBar);
  }
}

TEST(ShowAllMappingTest, ChildRectanglesAddUpAndLabelsCountFromTheBottom) {
  const ShowAllMapping mapping(800, 600, 2048, 1536);
  const DesignRect menu{712, 1010, 624, 92};
  const DesignRect button = menu.child(0, 0, 624, 92);
  EXPECT_EQ(mapping.centreOf(button).x, 400);  // (712 + 312) * 0.390625
  // The product is 412.5, which rounds down to 412.
  EXPECT_EQ(mapping.centreOf(button).y, 412);  // (1010 + 46) * 0.390625
  EXPECT_EQ(mapping.toWindowFromBottom(1024, 1536).y, 0);
  // The canvas's bottom edge is one pixel past the last row, 599.
  EXPECT_EQ(mapping.toWindowFromBottom(1024, 0).y, 600);
}

}  // namespace
}  // namespace qze2e
