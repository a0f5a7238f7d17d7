#include <gtest/gtest.h>

#include <vector>

#include "GestureRecord.h"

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
    listener->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) { return ++began > 0; };
    listener->onTouchMoved = [this](cocos2d::Touch*, cocos2d::Event*) { ++moved; };
    listener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) { ++ended; };
    listener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { ++cancelled; };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    qztest::startRunningScene();
  }

  void TearDown() override {
    view->end();
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  GdkEvent* areaEvent(GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view->getGLArea())));
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    return event;
  }

  void deliver(GdkEvent* event) {
    gtk_widget_event(view->getGLArea(), event);
    gdk_event_free(event);
    // What the window queued for right after the event runs now.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  void touch(GdkEventType type, std::uintptr_t finger, double x, double y) {
    GdkEvent* event = areaEvent(type);
    event->touch.sequence = reinterpret_cast<GdkEventSequence*>(finger);
    event->touch.x = x;
    event->touch.y = y;
    event->touch.x_root = x + kScreenX;
    event->touch.y_root = y + kScreenY;
    deliver(event);
  }

  void pinch(GdkTouchpadGesturePhase phase, double scale, double dx, double dy) {
    GdkEvent* event = areaEvent(GDK_TOUCHPAD_PINCH);
    event->touchpad_pinch.phase = phase;
    event->touchpad_pinch.n_fingers = 2;
    event->touchpad_pinch.x = 300;
    event->touchpad_pinch.y = 200;
    event->touchpad_pinch.x_root = 300 + kScreenX;
    event->touchpad_pinch.y_root = 200 + kScreenY;
    event->touchpad_pinch.dx = dx;
    event->touchpad_pinch.dy = dy;
    event->touchpad_pinch.scale = scale;
    deliver(event);
  }

  cocos2d::GLViewImpl* view = nullptr;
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
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 1300, 700, 1000},
                                        {GID_PAN, GF_BEGIN, 1300, 700, 0},
                                        {GID_ZOOM, 0, 1310, 696, 1250},
                                        {GID_PAN, 0, 1310, 696, 0},
                                        {GID_ZOOM, GF_END, 1310, 696, 1250},
                                        {GID_PAN, GF_END, 1310, 696, 0}}));
  EXPECT_EQ(began, 0);
}

}  // namespace
