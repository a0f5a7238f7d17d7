/*
 * Checks rectangle arithmetic with plain numbers: point containment, overlap, union and the
 * bounding box of a rotated rectangle. No view or scene is needed.
 */
#include "platform/cocos/CCRect.h"

#include <gtest/gtest.h>

#include "platform/cocos/CCMat4.h"

using cocos2d::Rect;
using cocos2d::Vec2;

TEST(CCRectTest, ContainsPointIncludesTheEdges) {
  // Covers x from 10 to 40 and y from 20 to 60; both ends belong to it.
  const Rect rect(10, 20, 30, 40);
  struct Case {
    Vec2 point;
    bool inside;
  } cases[] = {
      {{10, 20}, true},     {{40, 60}, true},      {{25, 20}, true},      {{40, 30}, true},      {{25, 40}, true},
      {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{25, 19.99f}, false}, {{25, 60.01f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rect.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
  }
}

TEST(CCRectTest, IntersectionAndUnion) {
  // The two share just the corner (10, 10), and that already counts as intersecting.
  EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(10, 10, 5, 5)));
  EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(10.5f, 0, 5, 5)));
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect(Rect(-5, 5, 10, 20)), Rect(-5, 0, 15, 25));
}

TEST(CCRectTest, TransformedRectangleIsTheBoxAroundItsCorners) {
  cocos2d::Mat4 quarterTurn;
  cocos2d::Mat4::createRotationZ(3.14159265f / 2, &quarterTurn);
  // The turn is counterclockwise, so (20, 10) goes to (-10, 20). The corners then span x from -10
  // to 0 and y from 0 to 20.
  Rect box = cocos2d::RectApplyTransform(Rect(0, 0, 20, 10), quarterTurn);
  EXPECT_NEAR(box.origin.x, -10, 1e-4);
  EXPECT_NEAR(box.origin.y, 0, 1e-4);
  EXPECT_NEAR(box.size.width, 10, 1e-4);
  EXPECT_NEAR(box.size.height, 20, 1e-4);
}
