/*
 * Sends synthetic GDK touches and touchpad pinches into a real window and checks the pinch and pan
 * events that come out at the listener. The input becomes window messages on the bus, the
 * recogniser turns those into events in design units, and the fixture records both ends. A record
 * holds kind, phase (0 begin, 1 change, 2 end), x, y and scale, with 0 as the scale of a pan.
 * Points map with a scale of 0.375: x is (x - 128) / 0.375 and y is 1536 - y / 0.375, cut to whole
 * units.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "GestureEventRecord.h"
#include "cocos2d.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/win/SyntheticGdkInput.h"

using namespace qz_client_ui;
using qztest::GestureEventRecord;

namespace {

constexpr int PINCH = QZUI_GESTURE_TYPE_PINCH;
constexpr int PAN = QZUI_GESTURE_TYPE_PAN;

// The program's window at 1024 x 576 with the 2048 x 1536 design (bands of 128 pixels left and
// right), the recogniser on its messages, events with the area's real place on the screen.
class QZUIGestureRecognizerDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = cocos2d::GLViewImpl::createWithRect("gesture test", cocos2d::Rect(0, 0, 1024, 576));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // The area gets its width only once the loop has laid the window out. Input sent earlier would
    // be mapped with another size than the expected numbers assume.
    ASSERT_TRUE(qztest::runMainLoopUntil([this] { return gtk_widget_get_allocated_width(view->getGLArea()) == 1024; }));
    qztest::startRunningScene();
    ASSERT_TRUE(QZUIMessageReceiver::getInstance()->init());
    common = QZUIGestureRecognizerCommon::getInstance();
    common->addListener(&listener);
    qzwin::QZWinMessageBus::getInstance()->addListener(
        [this](HWND, UINT message, WPARAM, LPARAM) { messages.push_back(message); });
    // The input needs the finished view, which is why it is an optional filled here and not a
    // plain member.
    input.emplace(qztest::SyntheticGdkInput::forView(view));
  }

  void TearDown() override {
    // The recogniser is shared and outlives the fixture, so it must let go of the listener before
    // that member is destroyed.
    common->removeListener(&listener);
    view->end();
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  void touch(GdkEventType type, std::uintptr_t finger, double x, double y) { input->touch(type, finger, x, y); }

  cocos2d::GLViewImpl* view = nullptr;
  QZUIGestureRecognizerCommon* common = nullptr;
  qztest::GestureRecorder<QZUIGestureRecognizerCommonListener> listener;
  std::vector<UINT> messages;
  std::optional<qztest::SyntheticGdkInput> input;
};

TEST_F(QZUIGestureRecognizerDisplayTest, TwoFingersPinchAndPanAboutTheirCentre) {
  touch(GDK_TOUCH_BEGIN, 1, 412, 288);
  touch(GDK_TOUCH_BEGIN, 2, 612, 288);
  // Moves one finger by 20, so the centre moves by 10: (522 - 128) / 0.375 is 1050.67, reported as
  // 1050. The scale is 1 + 0.9 x 20 / 200 = 1.09.
  touch(GDK_TOUCH_UPDATE, 2, 632, 288);
  touch(GDK_TOUCH_END, 2, 632, 288);
  touch(GDK_TOUCH_END, 1, 412, 288);
  // The centre (512, 288), then (522, 288); distances 200 and 220.
  EXPECT_EQ(listener.events, (std::vector<GestureEventRecord>{{PINCH, 0, 1024, 768, 1.0f},
                                                              {PAN, 0, 1024, 768, 0},
                                                              {PINCH, 1, 1050, 768, 1.09f},
                                                              {PAN, 1, 1050, 768, 0},
                                                              {PINCH, 2, 1050, 768, 1.09f},
                                                              {PAN, 2, 1050, 768, 0}}));
}

TEST_F(QZUIGestureRecognizerDisplayTest, ATouchpadPinchArrivesAsPinchAndPan) {
  input->pinch(GDK_TOUCHPAD_GESTURE_PHASE_BEGIN, 128, 0, 1.0, 0, 0);
  // The last two numbers are the offset from the point given: 128 + 384 and 0 + 288 lead to the
  // client centre, (1024, 768) in the design. The end then names that centre directly with no
  // offset.
  input->pinch(GDK_TOUCHPAD_GESTURE_PHASE_UPDATE, 128, 0, 1.25, 384, 288);
  input->pinch(GDK_TOUCHPAD_GESTURE_PHASE_END, 512, 288, 1.25, 0, 0);
  // Distances 1000 and 1250: 1 + 0.25 x 0.9.
  EXPECT_EQ(listener.events, (std::vector<GestureEventRecord>{{PINCH, 0, 0, 1536, 1.0f},
                                                              {PAN, 0, 0, 1536, 0},
                                                              {PINCH, 1, 1024, 768, 1.225f},
                                                              {PAN, 1, 1024, 768, 0},
                                                              {PINCH, 2, 1024, 768, 1.225f},
                                                              {PAN, 2, 1024, 768, 0}}));
}

TEST_F(QZUIGestureRecognizerDisplayTest, OneFingerPansWhileOneFingerPanIsOn) {
  touch(GDK_TOUCH_BEGIN, 1, 512, 288);
  touch(GDK_TOUCH_END, 1, 512, 288);
  // With the mode off, a single finger gives no event at all.
  EXPECT_TRUE(listener.events.empty());
  common->setOneFingerPan(true);
  touch(GDK_TOUCH_BEGIN, 1, 128, 0);
  touch(GDK_TOUCH_UPDATE, 1, 512, 288);
  touch(GDK_TOUCH_END, 1, 512, 288);
  EXPECT_EQ(listener.events,
            (std::vector<GestureEventRecord>{{PAN, 0, 0, 1536, 0}, {PAN, 1, 1024, 768, 0}, {PAN, 2, 1024, 768, 0}}));
}

TEST_F(QZUIGestureRecognizerDisplayTest, ASecondFingerEndsTheOneFingerPanBeforeThePinchBegins) {
  common->setOneFingerPan(true);
  touch(GDK_TOUCH_BEGIN, 1, 412, 288);
  touch(GDK_TOUCH_UPDATE, 1, 412, 300);
  // Drops what the first finger caused, so that the checks below see the second finger's messages
  // from the start of the list.
  messages.clear();
  touch(GDK_TOUCH_BEGIN, 2, 612, 300);
  ASSERT_GE(messages.size(), 2u);
  // The button has to go up before the gesture message; otherwise the drag would still be open
  // when the pinch begins, and its end would come too late.
  EXPECT_EQ(messages[0], WM_LBUTTONUP);
  EXPECT_EQ(messages[1], WM_GESTURE);
  EXPECT_EQ(listener.events, (std::vector<GestureEventRecord>{{PAN, 0, 757, 768, 0},
                                                              {PAN, 1, 757, 736, 0},
                                                              {PAN, 2, 757, 736, 0},
                                                              {PINCH, 0, 1024, 736, 1.0f},
                                                              {PAN, 0, 1024, 736, 0}}));
  // The first finger lifting later is part of the gesture: no second end of the drag.
  listener.events.clear();
  touch(GDK_TOUCH_END, 1, 412, 300);
  touch(GDK_TOUCH_END, 2, 612, 300);
  // Two lifts give one end for each kind, at the last centre: (512, 300) becomes y = 1536 - 300 /
  // 0.375 = 736. The distance never changed, so the scale is still 1.
  EXPECT_EQ(listener.events, (std::vector<GestureEventRecord>{{PINCH, 2, 1024, 736, 1.0f}, {PAN, 2, 1024, 736, 0}}));
}

}  // namespace
