/*
 * Sends synthetic GDK touch and touchpad events to the GL area and checks both receivers: the
 * cocos2d touch listener, which counts its callbacks, and the message bus, where WM_GESTURE
 * records are collected. One finger reaches cocos2d as a touch; when a second lands, that touch is
 * cancelled and the pair is reported as zoom and pan. The input object needs the area of an open
 * window, so SetUp creates it after the view.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "GestureRecord.h"
#include "SyntheticGdkInput.h"

#include "cocos2d.h"
#include "platform/win/QZWinGestureTracker.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"

using namespace qzwin;

namespace {

using Gesture = qztest::GestureRecord;

// The window's screen position is whatever the display gives it; the events carry their own
// screen coordinates, 1000 pixels right of and 500 below the area's.
constexpr double kScreenX = 1000.0;
constexpr double kScreenY = 500.0;

class GestureInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = qztest::openWindow(640, 360, 640.0f, 360.0f);
    QZWinMainWindow::attach(view);
    QZWinMessageBus::getInstance()->addListener([this](HWND, UINT message, WPARAM, LPARAM lParam) {
      Gesture gesture{};
      if (message == WM_GESTURE && qztest::readGesture(lParam, &gesture)) seen.push_back(gesture);
    });
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    // Returning true claims the touch; a one-by-one listener gets the later callbacks only for
    // touches it has claimed.
    listener->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) { return ++began > 0; };
    listener->onTouchMoved = [this](cocos2d::Touch*, cocos2d::Event*) { ++moved; };
    listener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { ++ended; };
    listener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { ++cancelled; };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    qztest::startRunningScene();
    input.emplace(view->getGLArea(), kScreenX, kScreenY);
  }

  void TearDown() override {
    view->end();
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  void touch(GdkEventType type, std::uintptr_t finger, double x, double y) { input->touch(type, finger, x, y); }
  void pinch(GdkTouchpadGesturePhase phase, double scale, double dx, double dy) {
    // Every phase is sent at the same area point, so the centre moves only through dx and dy.
    input->pinch(phase, 300, 200, scale, dx, dy);
  }

  cocos2d::GLViewImpl* view = nullptr;
  std::optional<qztest::SyntheticGdkInput> input;
  std::vector<Gesture> seen;
  int began = 0;
  int moved = 0;
  int ended = 0;
  int cancelled = 0;
};

TEST_F(GestureInputTest, ASecondFingerCancelsTheFirstTouchAndTheTwoZoomAndPan) {
  touch(GDK_TOUCH_BEGIN, 1, 100, 100);
  touch(GDK_TOUCH_UPDATE, 1, 110, 100);
  EXPECT_EQ(began, 1);
  EXPECT_EQ(moved, 1);
  touch(GDK_TOUCH_BEGIN, 2, 310, 100);
  EXPECT_EQ(cancelled, 1);
  touch(GDK_TOUCH_UPDATE, 2, 330, 100);
  touch(GDK_TOUCH_UPDATE, 1, 130, 250);
  touch(GDK_TOUCH_END, 2, 330, 100);
  touch(GDK_TOUCH_END, 1, 130, 250);
  EXPECT_EQ(began, 1);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(ended, 0);
  // Positions are centres in screen pixels. Fingers at (110, 100) and (310, 100) have their centre
  // at (210, 100), which is (1210, 600) on the screen, and are 200 apart. At (130, 250) and (330,
  // 100) they are 200 by 150 apart, which gives 250. Lifting one finger ends both gestures with
  // the last values, and lifting the other adds nothing.
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 1210, 600, 200},
                                        {GID_PAN, GF_BEGIN, 1210, 600, 0},
                                        {GID_ZOOM, 0, 1220, 600, 220},
                                        {GID_PAN, 0, 1220, 600, 0},
                                        {GID_ZOOM, 0, 1230, 675, 250},
                                        {GID_PAN, 0, 1230, 675, 0},
                                        {GID_ZOOM, GF_END, 1230, 675, 250},
                                        {GID_PAN, GF_END, 1230, 675, 0}}));
}

TEST_F(GestureInputTest, ATouchpadPinchZoomsFromItsScaleAndPansWithItsCentre) {
  pinch(GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 1.0, 0, 0);
  pinch(GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, 1.25, 10, -4);
  pinch(GDK_TOUCHPAD_GESTURE_PHASE_END, 1.25, 0, 0);
  // The zoom argument is the scale times 1000, so 1.25 gives 1250. The pinch starts at (300 +
  // 1000, 200 + 500), and the offset (10, -4) moves it to (1310, 696), where it also ends.
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 1300, 700, 1000},
                                        {GID_PAN, GF_BEGIN, 1300, 700, 0},
                                        {GID_ZOOM, 0, 1310, 696, 1250},
                                        {GID_PAN, 0, 1310, 696, 0},
                                        {GID_ZOOM, GF_END, 1310, 696, 1250},
                                        {GID_PAN, GF_END, 1310, 696, 0}}));
  EXPECT_EQ(began, 0);
}

}  // namespace
