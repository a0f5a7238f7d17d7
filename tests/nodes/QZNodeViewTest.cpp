/*
 * Checks the pinch and pan arithmetic of QZNodeView against a fixed visible size, without drawing.
 * A gesture runs began, moved, ended: moves write the live zoom and pan to the static QZViewState,
 * while the view's own saved scale and offsets follow only when the gesture ends and are the base
 * for the next one. Constructing a view resets the shared state, so a test makes its view before
 * it pinches, and loops make a new one per case.
 */
#include "nodes/QZNodeView.h"

#include <gtest/gtest.h>

#include "nodes/QZViewState.h"
#include "tests/nodes/ViewFixture.h"

using namespace cocos2d;

namespace {

// A 4:3 window, in which the 16:9 picture at zoom 1 measures 2048 x 1152, with 192 free above and
// below.
constexpr float kWidth = 2048;
constexpr float kHeight = 1536;
const Vec2 kCentre(kWidth / 2, kHeight / 2);
// At zoom 2 the picture may move half a window width sideways, and that over 16:9 upwards.
constexpr float kLimitX2 = kWidth / 2;
// 1024 / 1.7777778 = 576, half of what the picture gains in height at zoom 2: (2304 - 1152) / 2.
// Vertical travel is thus bounded by the picture's place at zoom 1, not by the window's edges.
constexpr float kLimitY2 = kLimitX2 / 1.7777778f;

void expectVec(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

class QZNodeViewTest : public ::testing::Test {
 protected:
  void SetUp() override { qztest::useVisibleSize(kWidth, kHeight); }

  // A complete pinch, so its result is saved. Tests that look at the state before the end make the
  // calls themselves.
  void pinch(QZNodeView& view, const Vec2& start, float factor) {
    view.pinchBegan(start.x, start.y);
    view.pinchMoved(factor);
    view.pinchEnded();
  }

  // Which point of the picture, as a fraction of its size, lies under `screenPoint`.
  static Vec2 fractionUnder(const Vec2& screenPoint) {
    // The rectangle's origin is the point's place within the picture and its size is the zoomed
    // picture's. Dividing the two takes the zoom out, so values from before and after a pinch can
    // be compared.
    const Rect r = QZViewState::convertToDrawRect(screenPoint);
    return Vec2(r.origin.x / r.size.width, r.origin.y / r.size.height);
  }
};

// The product of saved scale and factor is held to 1..6, and the offset factor is the held zoom
// over the saved one: 4 x 2 = 8 becomes 6, so 6 / 4 = 1.5. The snap to one changes only the zoom:
// 1.05 x 0.99 still reports 0.99.
TEST(QZNodeViewPinchStepTest, ZoomStaysInRangeAndAShrinkingPinchSnapsToOneBelow105) {
  struct Case {
    float savedScale, factor, zoom, offsetFactor;
  } cases[] = {
      {1.0f, 10.0f, 6.0f, 6.0f},        // capped at 6, offsets grow by 6
      {1.03f, 0.97f, 1.0f, 1 / 1.03f},  // c = 0.9991 raised to 1
      {1.05f, 0.99f, 1.0f, 0.99f},      // c = 1.0395, shrinking: snaps to 1
      {1.2f, 0.9f, 1.08f, 0.9f},        // shrinking to 1.08 stays
      {1.0f, 1.02f, 1.02f, 1.02f},      // growing below 1.05 stays
      {2.0f, 0.4f, 1.0f, 0.5f},         // c = 0.8 raised to 1
      {3.0f, 1.5f, 4.5f, 1.5f},        {4.0f, 2.0f, 6.0f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.savedScale << " x " << c.factor);
    const QZNodeView::PinchStep step = QZNodeView::stepPinch(c.savedScale, c.factor);
    EXPECT_NEAR(step.zoom, c.zoom, 1e-5f);
    EXPECT_NEAR(step.factor, c.offsetFactor, 1e-5f);
  }
}

TEST_F(QZNodeViewTest, PinchByTenZoomsToSixAndMovesTheOffsetsBySix) {
  QZNodeView view;
  view.pinchBegan(kCentre.x + 100, kCentre.y + 50);
  view.pinchMoved(10);
  EXPECT_FLOAT_EQ(QZViewState::getZoom(), 6);
  // The offset becomes d - (d - pan) * factor, with d the pinch start measured from the centre:
  // 100 - 100 * 6 = -500 and 50 - 50 * 6 = -250.
  expectVec(QZViewState::getPanOffset(), Vec2(-500, -250));
  // Not kept before the pinch ends.
  EXPECT_FLOAT_EQ(view.getSavedScale(), 1);
  view.pinchEnded();
  EXPECT_FLOAT_EQ(view.getSavedScale(), 6);
  expectVec(view.getSavedOffset(), Vec2(-500, -250));
}

TEST_F(QZNodeViewTest, ShrinkingPinchesBackToOneCentreThePicture) {
  struct Case {
    float first, second;
  } cases[] = {{1.03f, 0.97f}, {1.05f, 0.99f}, {3.0f, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    QZNodeView view;
    pinch(view, kCentre + Vec2(300, 200), c.first);
    // The second pinch starts elsewhere, so keeping its point in place would not centre the
    // picture: after the pinch by 3 the pan is (-600, -400), and x would end at -400 - 200 / 3 =
    // -467. The zero comes from the rule for zoom 1.
    view.pinchBegan(kCentre.x - 400, kCentre.y + 100);
    view.pinchMoved(c.second);
    EXPECT_FLOAT_EQ(QZViewState::getZoom(), 1);
    expectVec(QZViewState::getPanOffset(), Vec2::ZERO);
  }
}

TEST_F(QZNodeViewTest, ThePointUnderThePinchStartKeepsItsScreenPosition) {
  QZNodeView view;
  const Vec2 first = kCentre + Vec2(300, 200);
  const Vec2 before = fractionUnder(first);
  pinch(view, first, 2);
  ASSERT_FLOAT_EQ(QZViewState::getZoom(), 2);
  expectVec(QZViewState::getPanOffset(), Vec2(-300, -200));
  expectVec(fractionUnder(first), before);

  // A second pinch from the saved zoom and offsets, elsewhere.
  const Vec2 second = kCentre + Vec2(-150, 60);
  // Must be read before the pinch, which changes the shared transform that fractionUnder uses.
  const Vec2 beforeSecond = fractionUnder(second);
  view.pinchBegan(second.x, second.y);
  view.pinchMoved(1.5f);
  ASSERT_FLOAT_EQ(QZViewState::getZoom(), 3);
  expectVec(fractionUnder(second), beforeSecond);
}

TEST_F(QZNodeViewTest, PanAtZoomOneKeepsTheOffsetsAtTheCentreAndTheVerticalBase) {
  for (float base : {0.0f, 12.0f}) {
    SCOPED_TRACE(base);
    QZNodeView view;
    view.setLayoutOffsetY(base);
    // These are finger positions, not distances. At zoom 1 there is no room to move, so even far
    // jumps leave the pan at (0, base).
    const Vec2 moves[] = {Vec2(500, 300), Vec2(-40, -2000), Vec2(1, 1)};
    view.panBegan(1000, 700);
    for (const Vec2& to : moves) {
      view.panMoved(to.x, to.y);
      expectVec(QZViewState::getPanOffset(), Vec2(0, base));
    }
    view.panEnded();
    expectVec(view.getSavedOffset(), Vec2(0, base));
  }
}

TEST_F(QZNodeViewTest, PanAtZoomTwoMovesTwiceAsFarAndStopsAtTheLimits) {
  QZNodeView view;
  view.setLayoutOffsetY(12);
  pinch(view, Vec2(kCentre.x, kCentre.y + 12), 2);  // the picture centre: nothing moves
  ASSERT_FLOAT_EQ(QZViewState::getZoom(), 2);
  expectVec(QZViewState::getPanOffset(), Vec2(0, 12));

  // Each step counts from the previous finger position and the already limited offset. From (100,
  // 100) to (110, 95) is (10, -5), doubled to (20, -10), so y goes from 12 to 2. After the stop at
  // the limit, moving back by 10 takes effect at once, as 20 off the limit. The vertical limits
  // lie around the base of 12, not around zero.
  struct Step {
    Vec2 to, offset;
  } steps[] = {
      {Vec2(110, 95), Vec2(20, 2)},
      {Vec2(2000, 2000), Vec2(kLimitX2, 12 + kLimitY2)},
      {Vec2(1990, 1990), Vec2(kLimitX2 - 20, 12 + kLimitY2 - 20)},
      {Vec2(-5000, -5000), Vec2(-kLimitX2, 12 - kLimitY2)},
  };
  view.panBegan(100, 100);
  for (const Step& step : steps) {
    view.panMoved(step.to.x, step.to.y);
    expectVec(QZViewState::getPanOffset(), step.offset);
  }
  EXPECT_FLOAT_EQ(view.getSavedOffset().y, 12);  // kept only when the pan ends
  view.panEnded();
  expectVec(view.getSavedOffset(), Vec2(-kLimitX2, 12 - kLimitY2));
}

TEST_F(QZNodeViewTest, SeedingMovesThePictureAndANewViewPartResetsTheTransform) {
  {
    QZNodeView view;
    view.setLayoutOffsetY(12);
    expectVec(QZViewState::getPanOffset(), Vec2(0, 12));
    expectVec(view.getSavedOffset(), Vec2(0, 12));
    EXPECT_FLOAT_EQ(view.getVerticalBase(), 12);
    pinch(view, kCentre + Vec2(200, 100), 3);
    ASSERT_NE(QZViewState::getPanOffset(), Vec2(0, 12));
  }
  QZNodeView fresh;
  EXPECT_FLOAT_EQ(QZViewState::getZoom(), 1);
  expectVec(QZViewState::getPanOffset(), Vec2::ZERO);
  EXPECT_FLOAT_EQ(fresh.getSavedScale(), 1);
  expectVec(fresh.getSavedOffset(), Vec2::ZERO);
  EXPECT_FLOAT_EQ(fresh.getVerticalBase(), 0);
}

TEST_F(QZNodeViewTest, DrawRectFollowsTheSavedScaleAndOffsets) {
  QZNodeView view;
  EXPECT_EQ(view.getDrawRect(), Rect(0, 192, 2048, 1152));

  // The pinch has to end before the rectangle is read, since it is built from the saved values.
  // The pan is (-300, -200) here.
  pinch(view, kCentre + Vec2(300, 200), 2);
  // The picture's left and bottom edges on screen: centre + offset - half the picture.
  const Rect r = view.getDrawRect();
  EXPECT_NEAR(r.origin.x, kCentre.x - 300 - 2048, 0.01f);
  EXPECT_NEAR(r.origin.y, kCentre.y - 200 - 1152, 0.01f);
  EXPECT_NEAR(r.size.width, 4096, 0.01f);
  EXPECT_NEAR(r.size.height, 2304, 0.01f);

  // Without a view there is no visible size, and the rectangle is empty. This comes last because
  // the checks above need the size; SetUp provides it anew for the next test.
  Director::getInstance()->setOpenGLView(nullptr);
  EXPECT_EQ(view.getDrawRect().size, Size::ZERO);
}

}  // namespace
