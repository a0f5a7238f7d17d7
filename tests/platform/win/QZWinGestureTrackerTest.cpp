#include "platform/win/QZWinGestureTracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "GestureRecord.h"

using namespace qzwin;

namespace {

using Gesture = qztest::GestureRecord;

class GestureTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus->setMainWindow(window);
    bus->addListener([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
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
  QZWinGestureTracker tracker{bus, window, [this](QZWinGestureTracker::Finger f) { cancelled.push_back(f); }};
  std::vector<Gesture> seen;
};

TEST_F(GestureTrackerTest, TwoFingersGiveZoomWithTheirDistanceAndPanWithTheirCentre) {
  tracker.touchBegin(11, 100, 200);
  tracker.touchMove(11, 110, 200);
  EXPECT_TRUE(seen.empty());
  tracker.touchBegin(12, 310, 200);
  EXPECT_EQ(cancelled, (std::vector<QZWinGestureTracker::Finger>{11}));
  tracker.touchMove(12, 330, 200);
  tracker.touchMove(11, 130, 50);  // 200 x 150 apart: 250
  tracker.touchEnd(12);
  tracker.touchMove(11, 140, 60);
  EXPECT_EQ(seen, (std::vector<Gesture>{{GID_ZOOM, GF_BEGIN, 210, 200, 200},
                                        {GID_PAN, GF_BEGIN, 210, 200, 0},
                                        {GID_ZOOM, 0, 220, 200, 220},
                                        {GID_PAN, 0, 220, 200, 0},
                                        {GID_ZOOM, 0, 230, 125, 250},
                                        {GID_PAN, 0, 230, 125, 0},
                                        {GID_ZOOM, GF_END, 230, 125, 250},
                                        {GID_PAN, GF_END, 230, 125, 0}}));
}

TEST_F(GestureTrackerTest, AThirdFingerIsNotFollowedAndOneFingerGivesNothing) {
  tracker.touchBegin(1, 0, 0);
  tracker.touchMove(1, 5, 5);
  tracker.touchEnd(1);
  EXPECT_TRUE(seen.empty());
  tracker.touchBegin(1, 0, 0);
  tracker.touchBegin(2, 30, 40);
  tracker.touchBegin(3, 500, 500);
  tracker.touchMove(3, 600, 600);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Gesture{GID_ZOOM, GF_BEGIN, 15, 20, 50}));
  EXPECT_TRUE(cancelled == std::vector<QZWinGestureTracker::Finger>{1});
}

TEST_F(GestureTrackerTest, ATouchpadPinchGivesADistanceFromItsScaleAndAMovingCentre) {
  tracker.pinchBegin(400, 300);
  tracker.pinchUpdate(1.1, 4, -2);
  tracker.pinchUpdate(0.5, 1, 1);
  tracker.pinchEnd();
  tracker.pinchUpdate(2.0, 0, 0);  // after the end: nothing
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
