/*
 * Checks vector geometry against small cases worked out by hand: where two lines or segments meet,
 * how far along each the meeting point lies, and lengths.
 */
#include "platform/cocos/CCVec2.h"

#include <gtest/gtest.h>

using cocos2d::Vec2;

TEST(CCVec2Test, SegmentIntersectionIncludesEndPointsAndRefusesParallels) {
  struct Case {
    const char* what;
    // The first line runs through a and b, the second through c and d.
    Vec2 a, b, c, d;
    bool segments;
    bool lines;
    // Where the infinite lines cross, even beyond the segments; zero when there is no single
    // crossing.
    Vec2 point;
  } cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},
      {"touching at an end point", {0, 0}, {1, 0}, {1, -1}, {1, 1}, true, true, {1, 0}},
      {"shared end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true, true, {1, 1}},
      {"lines cross beyond the segments", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, true, {2, 0}},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false, {0, 0}},
      {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, {0, 0}},
      {"degenerate segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, false, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Vec2::isSegmentIntersect(c.a, c.b, c.c, c.d), c.segments) << c.what;
    EXPECT_EQ(Vec2::isLineIntersect(c.a, c.b, c.c, c.d), c.lines) << c.what;
    EXPECT_TRUE(Vec2::getIntersectPoint(c.a, c.b, c.c, c.d).fuzzyEquals(c.point, 1e-6f)) << c.what;
  }
}

TEST(CCVec2Test, LineParametersLocateTheHitOnBothLines) {
  // Start outside the expected values, so an output left unwritten fails.
  float s = -1, t = -1;
  ASSERT_TRUE(Vec2::isLineIntersect(Vec2(0, 0), Vec2(4, 0), Vec2(1, -2), Vec2(1, 2), &s, &t));
  // The lines meet at (1, 0): 1 of 4 units along the first, 2 of 4 along the second.
  EXPECT_FLOAT_EQ(s, 0.25f);
  EXPECT_FLOAT_EQ(t, 0.5f);
}

TEST(CCVec2Test, NormalisingKeepsTheZeroVector) {
  // A zero length must not be divided by.
  EXPECT_EQ(Vec2::ZERO.getNormalized(), Vec2::ZERO);
  EXPECT_TRUE(Vec2(3, 4).getNormalized().fuzzyEquals(Vec2(0.6f, 0.8f), 1e-6f));
  EXPECT_FLOAT_EQ(Vec2(0, 0).distance(Vec2(3, 4)), 5.0f);
}
