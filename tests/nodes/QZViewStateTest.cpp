/*
 * Checks how a screen point and the current zoom and pan become a rectangle whose origin is the
 * point's place in the 16:9 picture, measured from its top left, and whose size is the picture's
 * drawn size. The view state is reached through static calls and keeps its values between them, so
 * the table test sets window, zoom and pan before each conversion. The other tests cover windows
 * without an area, the zoom limits and reset.
 */
#include "nodes/QZViewState.h"

#include <gtest/gtest.h>

#include "tests/nodes/ViewFixture.h"

using namespace cocos2d;

namespace {

struct Case {
  const char* what;
  Size visible;
  float zoom;
  Vec2 pan;
  Vec2 point;
  Rect expected;
};

// A 2048 wide window holds a picture 1152 high; one 1536 high holds a picture about 2730.67 wide.
constexpr float kHeight1152 = 2048.0f / (16.0f / 9.0f);
constexpr float kWidthOf1536 = 1536.0f * 16.0f / 9.0f;

// For the window centre the bands are (1536 - 1152) / 2 = 192, so y is 1536 - 768 - 192 = 576.
// Above the picture y would be -156 and becomes 0; below it 1244 stays, past the height of 1152.
// At zoom 2 with pan (100, -50), x is 1024 + (4096 - 2048) / 2 - 100 = 1948 and y is 768 + (2304 -
// 1536) / 2 - 50 = 1102.
const Case kCases[] = {
    {"the window centre", Size(2048, 1536), 1, Vec2(0, 0), Vec2(1024, 768), Rect(1024, 576, 2048, kHeight1152)},
    {"the picture's top left corner", Size(2048, 1536), 1, Vec2(0, 0), Vec2(0, 1344), Rect(0, 0, 2048, kHeight1152)},
    {"above the picture", Size(2048, 1536), 1, Vec2(0, 0), Vec2(1024, 1500), Rect(1024, 0, 2048, kHeight1152)},
    {"below the picture", Size(2048, 1536), 1, Vec2(0, 0), Vec2(1024, 100), Rect(1024, 1244, 2048, kHeight1152)},
    {"zoomed and panned", Size(2048, 1536), 2, Vec2(100, -50), Vec2(1024, 768), Rect(1948, 1102, 4096, 2304)},
    {"wider than 16:9: bands left and right", Size(3072, 1536), 1, Vec2(0, 0), Vec2(1536, 768),
     Rect(1536 - (3072 - kWidthOf1536) / 2, 768, kWidthOf1536, 1536)},
    {"left of the picture: x is not limited", Size(3072, 1536), 1, Vec2(0, 0), Vec2(100, 768),
     Rect(100 - (3072 - kWidthOf1536) / 2, 768, kWidthOf1536, 1536)},
    {"wider, zoomed and panned", Size(3072, 1536), 3, Vec2(-200, 30), Vec2(1536, 768),
     Rect(3072 + 1536 + 200 - (3 * 3072 - 3 * kWidthOf1536) / 2, 3 * 1536 - (1536 + 768 - 30), 3 * kWidthOf1536,
          3 * 1536)},
    // 2730 x 1536 is just narrower than 16:9, so the picture fills the width.
    {"the wide-screen canvas", Size(2730, 1536), 1, Vec2(0, 0), Vec2(1365, 768),
     Rect(1365, 2730 / (16.0f / 9.0f) / 2, 2730, 2730 / (16.0f / 9.0f))},
    {"the visible size is truncated", Size(2048.75f, 1536.5f), 1, Vec2(0, 0), Vec2(1024, 768),
     Rect(1024, 576, 2048, kHeight1152)},
};

TEST(QZViewStateTest, ConvertsScreenPointsIntoThePicture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    qztest::useVisibleSize(c.visible.width, c.visible.height);
    QZViewState::setZoom(c.zoom);
    QZViewState::setPanOffset(c.pan);

    const Rect rect = QZViewState::convertToDrawRect(c.point);

    EXPECT_NEAR(rect.origin.x, c.expected.origin.x, 0.01f);
    EXPECT_NEAR(rect.origin.y, c.expected.origin.y, 0.01f);
    EXPECT_NEAR(rect.size.width, c.expected.size.width, 0.01f);
    EXPECT_NEAR(rect.size.height, c.expected.size.height, 0.01f);
  }
}

TEST(QZViewStateTest, WithoutAVisibleSizeTheRectangleIsEmpty) {
  QZViewState::setZoom(2);
  EXPECT_EQ(QZViewState::convertToDrawRect(Vec2(10, 10)), Rect());

  cocos2d::Director::getInstance()->setOpenGLView(cocos2d::GLView::create());  // not sized yet
  EXPECT_EQ(QZViewState::convertToDrawRect(Vec2(10, 10)), Rect());

  // One side of zero is enough for an empty rectangle, even with a valid width.
  cocos2d::GLView* flat = cocos2d::GLView::create();
  flat->setFrameSize(2048, 0);
  cocos2d::Director::getInstance()->setOpenGLView(flat);
  EXPECT_EQ(QZViewState::convertToDrawRect(Vec2(10, 10)), Rect());
}

TEST(QZViewStateTest, ZoomStaysInItsRangeAndResetClearsTheTransform) {
  // Needs the defaults to be in force when the test starts, since the state is not held by a test
  // object.
  EXPECT_EQ(QZViewState::getZoom(), 1.0f);
  EXPECT_EQ(QZViewState::getPanOffset(), Vec2::ZERO);
  // Setting 10 while the zoom is still 1 must give 6, which shows that a value out of range is
  // limited, not ignored.
  const std::pair<float, float> zooms[] = {{10, 6}, {6, 6}, {2.5f, 2.5f}, {1, 1}, {0.5f, 1}};
  for (auto [set, expected] : zooms) {
    QZViewState::setZoom(set);
    EXPECT_EQ(QZViewState::getZoom(), expected) << set;
  }
  QZViewState::setZoom(3);
  QZViewState::setPanOffset(Vec2(40, -12));
  QZViewState::reset();
  EXPECT_EQ(QZViewState::getZoom(), 1.0f);
  EXPECT_EQ(QZViewState::getPanOffset(), Vec2::ZERO);
}

}  // namespace
