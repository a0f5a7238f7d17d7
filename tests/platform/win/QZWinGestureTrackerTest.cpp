/*
 * Drives QZWinGestureTracker directly with finger and pinch calls and checks the messages it sends
 * on the bus. A lone finger is reported as the left mouse button; a second finger lifts that
 * button, cancels the first finger through the callback and turns the pair into WM_GESTURE records
 * for zoom and pan. The fixture's listener sorts what arrives into three lists: gestures, button
 * messages, and the ids of all messages in order.
 */
#include "platform/win/QZWinGestureTracker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "GestureRecord.h"

using namespace qzwin;

namespace {

using Gesture = qztest::GestureRecord;

// The client area's top-left corner is at (20, 10) on the screen.
QZWinGestureTracker::TouchPoint at(double screenX, double screenY) {
  // The client pair comes first, then the screen pair, so at(100, 200) is (80, 190) in the client
  // area.
  return {screenX - 20, screenY - 10, screenX, screenY};
}

struct Button {
  UINT message;
  WPARAM buttons;
  int x;  // client coordinates
  int y;
  bool operator==(const Button& o) const {
    return message == o.message && buttons == o.buttons && x == o.x && y == o.y;
  }
};

std::ostream& operator<<(std::ostream& out, const Button& b) {
  return out << "{" << b.message << ", " << b.buttons << ", " << b.x << ", " << b.y << "}";
}

class GestureTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus->setMainWindow(window);
    bus->addListener([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
      // Recorded before any filtering, so order also shows how button and gesture messages follow
      // each other.
      order.push_back(message);
      if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
        buttons.push_back({message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      if (message != WM_GESTURE) return;
      Gesture gesture{};
      ASSERT_TRUE(qztest::readGesture(lParam, &gesture));
      EXPECT_EQ(wParam, gesture.id);
      seen.push_back(gesture);
    });
  }

  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7000));
  std::vector<QZWinGestureTracker::Finger> cancelled;
  // Built from bus and window, which must stay declared above it because members are initialised
  // in that order.
  QZWinGestureTracker tracker{bus, window, [this](QZWinGestureTracker::Finger f) { cancelled.push_back(f); }};
  std::vector<Gesture> seen;
  std::vector<Button> buttons;
  std::vector<UINT> order;
};

TEST_F(GestureTrackerTest, TwoFingersGiveZoomWithTheirDistanceAndPanWithTheirCentre) {
  tracker.touchBegin(11, at(100, 200));
  tracker.touchMove(11, at(110, 200));
  EXPECT_TRUE(seen.empty());
  tracker.touchBegin(12, at(310, 200));
  EXPECT_EQ(cancelled, (std::vector<QZWinGestureTracker::Finger>{11}));
  tracker.touchMove(12, at(330, 200));
  tracker.touchMove(11, at(130, 50));  // 200 x 150 apart: 250
  tracker.touchEnd(12);
  tracker.touchMove(11, at(140, 60));
  // The third step has fingers at (130, 50) and (330, 200): centre (230, 125), distance 250. Once
  // finger 12 lifts, both gestures end with these values, and the later move of finger 11 adds no
  // record.
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 210, 200, 200},
                                        {GID_PAN, GF_BEGIN, 210, 200, 0},
                                        {GID_ZOOM, 0, 220, 200, 220},
                                        {GID_PAN, 0, 220, 200, 0},
                                        {GID_ZOOM, 0, 230, 125, 250},
                                        {GID_PAN, 0, 230, 125, 0},
                                        {GID_ZOOM, GF_END, 230, 125, 250},
                                        {GID_PAN, GF_END, 230, 125, 0}}));
}

TEST_F(GestureTrackerTest, AThirdFingerIsNotFollowedAndOneFingerGivesNoGesture) {
  tracker.touchBegin(1, at(0, 0));
  tracker.touchMove(1, at(5, 5));
  tracker.touchEnd(1);
  EXPECT_TRUE(seen.empty());
  tracker.touchBegin(1, at(0, 0));
  tracker.touchBegin(2, at(30, 40));
  tracker.touchBegin(3, at(500, 500));
  tracker.touchMove(3, at(600, 600));
  ASSERT_EQ(seen.size(), 2u);
  // Fingers at (0, 0) and (30, 40) have their centre at (15, 20) and are 50 apart; the third
  // finger changes neither.
  EXPECT_EQ(seen[0], (Gesture{GID_ZOOM, GF_BEGIN, 15, 20, 50}));
  EXPECT_TRUE(cancelled == std::vector<QZWinGestureTracker::Finger>{1});
}

TEST_F(GestureTrackerTest, AFingerAloneIsTheLeftButtonInClientCoordinates) {
  tracker.touchBegin(5, at(100.7, 200.2));
  tracker.touchMove(5, at(130, 210));
  tracker.touchEnd(5);
  // Fractions are cut off: 100.7 - 20 is 80.7 and becomes 80. touchEnd takes no position, so the
  // button goes up at the last one, (110, 200) in the client area.
  EXPECT_EQ(buttons, (std::vector<Button>{{WM_LBUTTONDOWN, MK_LBUTTON, 80, 190},
                                          {WM_MOUSEMOVE, MK_LBUTTON, 110, 200},
                                          {WM_LBUTTONUP, 0, 110, 200}}));
  EXPECT_TRUE(seen.empty());
}

TEST_F(GestureTrackerTest, ASecondFingerLiftsTheButtonBeforeTheZoomBegins) {
  tracker.touchBegin(1, at(100, 200));
  tracker.touchMove(1, at(120, 200));
  // Cleared so that order holds only what the second finger causes.
  order.clear();
  tracker.touchBegin(2, at(320, 200));
  EXPECT_EQ(order, (std::vector<UINT>{WM_LBUTTONUP, WM_GESTURE, WM_GESTURE}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].flags, GF_BEGIN);
  // The first finger moves and lifts as part of the gesture, never as the button.
  buttons.clear();
  tracker.touchMove(1, at(110, 200));
  tracker.touchEnd(1);
  // Finger 2 is now alone but was part of the pair, so it does not become the button.
  tracker.touchMove(2, at(330, 200));
  tracker.touchEnd(2);
  EXPECT_TRUE(buttons.empty());
  // A finger landing alone again is the button again.
  tracker.touchBegin(3, at(50, 60));
  EXPECT_EQ(buttons, (std::vector<Button>{{WM_LBUTTONDOWN, MK_LBUTTON, 30, 50}}));
}

TEST_F(GestureTrackerTest, ATouchpadPinchGivesADistanceFromItsScaleAndAMovingCentre) {
  tracker.pinchBegin(400, 300);
  tracker.pinchUpdate(1.1, 4, -2);
  tracker.pinchUpdate(0.5, 1, 1);
  tracker.pinchEnd();
  tracker.pinchUpdate(2.0, 0, 0);  // after the end: nothing
  // Scales count from the start of the pinch, not from the last step: 0.5 after 1.1 gives 500, not
  // 550. The offsets do add up: 400 + 4 + 1 = 405 and 300 - 2 + 1 = 299.
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 400, 300, 1000},
                                        {GID_PAN, GF_BEGIN, 400, 300, 0},
                                        {GID_ZOOM, 0, 404, 298, 1100},
                                        {GID_PAN, 0, 404, 298, 0},
                                        {GID_ZOOM, 0, 405, 299, 500},
                                        {GID_PAN, 0, 405, 299, 0},
                                        {GID_ZOOM, GF_END, 405, 299, 500},
                                        {GID_PAN, GF_END, 405, 299, 0}}));
  EXPECT_TRUE(cancelled.empty());
}

TEST(GestureInfo, ABadHandleOrRecordIsRefused) {
  GESTUREINFO info{};
  EXPECT_FALSE(GetGestureInfo(nullptr, &info));
  EXPECT_FALSE(GetGestureInfo(reinterpret_cast<HGESTUREINFO>(&info), nullptr));
}

}  // namespace
