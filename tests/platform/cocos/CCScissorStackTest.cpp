/*
 * Checks the conversion of clip rectangles from world units to frame buffer pixels, and the
 * nesting of such rectangles. The conversion takes its view and pixel density as arguments, while
 * the stack is static state shared by all callers, so pushes must be matched by pops and the
 * second test leaves it empty.
 */
#include "platform/cocos/CCScissorStack.h"

#include <gtest/gtest.h>

#include "platform/cocos/CCGLView.h"

using namespace cocos2d;

namespace {

// With bands above and below, y 20 becomes 20 x 2 + 100 = 140, and two device pixels per point
// double that to 280. In the rounding case the edges are rounded and not the size: 10.4 goes to 10
// and the right edge 110.6 to 111, so the width is 101.
TEST(CCScissorStackTest, WorldRectanglesBecomeFrameBufferPixelsWithTheBands) {
  GLView* view = GLView::create();
  view->setFrameSize(800, 600);
  view->setDesignResolutionSize(400, 200, ResolutionPolicy::SHOW_ALL);  // scale 2, 100-pixel bands
  GLView* pillarBoxed = GLView::create();
  pillarBoxed->setFrameSize(1000, 400);
  pillarBoxed->setDesignResolutionSize(400, 200, ResolutionPolicy::SHOW_ALL);  // scale 2, 100-pixel sides
  struct Case {
    const char* what;
    const GLView* view;
    float pixelsPerPoint;
    Rect world, frameBuffer;
  } cases[] = {
      {"no view", nullptr, 1, {10, 20, 100, 50}, {10, 20, 100, 50}},
      {"bands above and below", view, 1, {10, 20, 100, 50}, {20, 140, 200, 100}},
      {"bands at the sides", pillarBoxed, 1, {10, 20, 100, 50}, {120, 40, 200, 100}},
      {"two device pixels per window pixel", view, 2, {10, 20, 100, 50}, {40, 280, 400, 200}},
      {"edges rounded to whole pixels", nullptr, 1, {10.4f, 20.6f, 100.2f, 49.8f}, {10, 21, 101, 49}},
  };
  for (const Case& c : cases) {
    Rect got = ScissorStack::toFrameBuffer(c.world, c.view, c.pixelsPerPoint);
    EXPECT_TRUE(got.equals(c.frameBuffer))
        << c.what << ": " << got.origin.x << " " << got.origin.y << " " << got.size.width << " " << got.size.height;
  }
}

TEST(CCScissorStackTest, NestedRectanglesAreIntersectedAndPoppedBack) {
  EXPECT_FALSE(ScissorStack::isActive());
  ScissorStack::push(Rect(0, 0, 100, 100));
  // The overlap with the first rectangle runs from (50, 60) to (100, 100), hence the size 50 x 40.
  ScissorStack::push(Rect(50, 60, 100, 100));
  EXPECT_TRUE(ScissorStack::current().equals(Rect(50, 60, 50, 40)));
  ScissorStack::push(Rect(200, 0, 10, 10));  // outside: nothing shows
  // Rectangles that do not meet give a size of zero, never a negative one.
  EXPECT_FLOAT_EQ(ScissorStack::current().size.width, 0);
  EXPECT_FLOAT_EQ(ScissorStack::current().size.height, 0);
  ScissorStack::pop();
  EXPECT_TRUE(ScissorStack::current().equals(Rect(50, 60, 50, 40)));
  ScissorStack::pop();
  EXPECT_TRUE(ScissorStack::current().equals(Rect(0, 0, 100, 100)));
  ScissorStack::pop();
  EXPECT_FALSE(ScissorStack::isActive());
  ScissorStack::pop();  // an extra pop is harmless
  EXPECT_FALSE(ScissorStack::isActive());
}

}  // namespace
