/*
 * Tests the recogniser by itself, with a made-up window handle and a fake that supplies the client
 * rectangle in place of a real window. The helpers send gesture and mouse messages over the bus;
 * the receiver passes them to the recogniser, which reports to the recording owner before the send
 * returns, so no loop is run. Gesture messages carry screen points and mouse messages client
 * points, and both must end at the same design point. Scales, phases, limits and the handling of
 * unusable input are read from the recorded events.
 */
#include "Classes/OSSpecific/Win/QZUIGestureRecognizerImplWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GestureEventRecord.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCTouch.h"
#include "platform/win/QZWinGestureTracker.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/win/FakeWindowQueries.h"

using namespace qz_client_ui;
using qztest::GestureEventRecord;
using qzwin::QZWinMessageBus;

namespace {

// Its address serves as a window handle that is not null and is distinct from other objects.
int g_window;
HWND const kWindow = reinterpret_cast<HWND>(&g_window);

constexpr int PINCH = QZUI_GESTURE_TYPE_PINCH;
constexpr int PAN = QZUI_GESTURE_TYPE_PAN;
// Gesture kinds that are expected to give no event.
constexpr DWORD GID_ROTATE = 5;
constexpr DWORD GID_TWOFINGERTAP = 6;

// A 1024 x 576 client at (1000, 500) on the screen, showing the 2048 x 1536 design with bands
// of 128 pixels left and right.
class QZUIGestureRecognizerImplWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = cocos2d::GLView::create();
    view->setFrameSize(1024, 576);
    cocos2d::Director::getInstance()->setOpenGLView(view);
    QZWinMessageBus::getInstance()->setMainWindow(kWindow);
    // The receiver needs its window before the recogniser is initialised below and starts to take
    // messages through it.
    ASSERT_TRUE(QZUIMessageReceiver::getInstance()->initWithHandle(kWindow));
    window.client = {1000, 500, 1024, 576};
    ASSERT_TRUE(recognizer.init());
  }

  // A WM_GESTURE message of the given kind at a screen point.
  void gesture(DWORD id, DWORD flags, int screenX, int screenY, std::uint64_t distance = 0) {
    // The message carries a pointer to this local, so the information is valid only while the send
    // is running.
    QZWinGestureHandle handle{};
    handle.info.dwID = id;
    handle.info.dwFlags = flags;
    // A POINTS holds 16 bits for each coordinate, so screen points must lie between -32768 and
    // 32767.
    handle.info.ptsLocation = POINTS{static_cast<short>(screenX), static_cast<short>(screenY)};
    handle.info.ullArguments = distance;
    QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_GESTURE, id, reinterpret_cast<LPARAM>(&handle));
  }

  void mouse(UINT message, int x, int y, WPARAM buttons = MK_LBUTTON) {
    QZWinMessageBus::getInstance()->sendMessage(kWindow, message, buttons, MAKELPARAM(x, y));
  }

  cocos2d::GLView* view = nullptr;
  qztest::FakeWindowQueries window{1920, 1080};
  qztest::GestureRecorder<QZUIGestureRecognizerListener> owner;
  // Declared last because it is given the addresses of the owner and the window, which have to
  // outlive it.
  QZUIGestureRecognizerImplWin recognizer{&owner, QZUIMessageReceiver::getInstance(), &window};
};

TEST_F(QZUIGestureRecognizerImplWinTest, EachPinchStepScalesByNineTenthsOfTheDistanceChange) {
  // Before any begin: no distance to compare with, so the scale stays finite.
  gesture(GID_ZOOM, 0, 1512, 788, 220);
  gesture(GID_ZOOM, GF_BEGIN, 1512, 788, 200);
  gesture(GID_ZOOM, 0, 1512, 788, 220);
  // Steps multiply up. From 200 to 220 gives 1 + 0.9 x 20 / 200 = 1.09; from 220 to 198 gives 1 -
  // 0.9 x 22 / 220 = 0.91, and 1.09 x 0.91 = 0.9919. The next begin starts again at 1.
  gesture(GID_ZOOM, GF_END, 1512, 788, 198);
  gesture(GID_ZOOM, GF_BEGIN, 1512, 788, 300);
  EXPECT_EQ(owner.events, (std::vector<GestureEventRecord>{{PINCH, 1, 1024, 768, 1.0f},
                                                           {PINCH, 0, 1024, 768, 1.0f},
                                                           {PINCH, 1, 1024, 768, 1.09f},
                                                           {PINCH, 2, 1024, 768, 0.9919f},
                                                           {PINCH, 0, 1024, 768, 1.0f}}));
  for (const GestureEventRecord& event : owner.events) EXPECT_TRUE(std::isfinite(event.scale));
}

TEST_F(QZUIGestureRecognizerImplWinTest, PansFollowTheGestureAndOtherKindsGiveNothing) {
  gesture(GID_PAN, GF_BEGIN, 1512, 788);
  // Less the client origin (1000, 500) this is client (128, 0), the top-left corner of the
  // picture, which is (0, 1536) in the design.
  gesture(GID_PAN, 0, 1128, 500);
  gesture(GID_PAN, GF_END, 1128, 500);
  gesture(GID_ROTATE, GF_BEGIN, 1512, 788);
  gesture(GID_TWOFINGERTAP, 0, 1512, 788);
  // A zoom message without a handle has no information to read and must be passed over.
  QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_GESTURE, GID_ZOOM, 0);
  EXPECT_EQ(owner.events,
            (std::vector<GestureEventRecord>{{PAN, 0, 1024, 768, 0}, {PAN, 1, 0, 1536, 0}, {PAN, 2, 0, 1536, 0}}));
}

TEST_F(QZUIGestureRecognizerImplWinTest, GestureAndMousePointsMapAsTouchesDo) {
  recognizer.setOneFingerPan(true);
  std::vector<cocos2d::Vec2> touched;
  auto* listener = cocos2d::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](cocos2d::Touch* touch, cocos2d::Event*) {
    touched.push_back(touch->getLocation());
    // Declines the touch: the point of the begin is all that is needed, and no later phase is sent
    // to this listener.
    return false;
  };
  cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
  struct Case {
    int clientX;  // the viewport's top-left corner and the client centre
    int clientY;
    float designX;
    float designY;
  } cases[] = {{128, 0, 0, 1536}, {512, 288, 1024, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientX);
    owner.events.clear();
    touched.clear();
    // Gestures take screen points, so the client origin is added here; the mouse calls below take
    // the client point as it is.
    gesture(GID_PAN, GF_BEGIN, 1000 + c.clientX, 500 + c.clientY);
    mouse(WM_LBUTTONDOWN, c.clientX, c.clientY);
    mouse(WM_LBUTTONUP, c.clientX, c.clientY, 0);
    intptr_t id = 0;
    float x = static_cast<float>(c.clientX);
    float y = static_cast<float>(c.clientY);
    view->handleTouchesBegin(1, &id, &x, &y);
    // Ends the touch so that id 0 is free to begin again in the next case.
    view->handleTouchesCancel(1, &id, &x, &y);
    ASSERT_EQ(touched.size(), 1u);
    // The three records are the gesture's begin, the button going down and the button going up.
    EXPECT_EQ(owner.events, (std::vector<GestureEventRecord>{{PAN, 0, touched[0].x, touched[0].y, 0},
                                                             {PAN, 0, touched[0].x, touched[0].y, 0},
                                                             {PAN, 2, touched[0].x, touched[0].y, 0}}));
    EXPECT_EQ(touched[0], cocos2d::Vec2(c.designX, c.designY));
  }
}

TEST_F(QZUIGestureRecognizerImplWinTest, TheWideBoardFrameHasNoBandsAndFarPointsStayInRange) {
  // The height still sets the scale: 576 / 1536 = 0.375, and 2730 x 0.375 = 1023.75 fills the
  // width of 1024 but for a fraction of a pixel.
  view->setDesignResolutionSize(2730, 1536, cocos2d::ResolutionPolicy::SHOW_ALL);
  gesture(GID_PAN, GF_BEGIN, 1512, 788);
  // Far left of the screen: beyond what 16 bits hold in design units, kept at the limit.
  gesture(GID_PAN, 0, -32768, 788);
  EXPECT_EQ(owner.events, (std::vector<GestureEventRecord>{{PAN, 0, 1365, 768, 0}, {PAN, 1, -32768, 768, 0}}));
}

TEST_F(QZUIGestureRecognizerImplWinTest, AWindowWithoutAClientAreaOrAHandleGivesNoEvent) {
  recognizer.setOneFingerPan(true);
  window.client.width = 0;
  window.client.height = 0;
  gesture(GID_ZOOM, GF_BEGIN, 1000, 500, 200);
  mouse(WM_LBUTTONDOWN, 0, 0);
  // The rectangle is good again, so the failing read is the one reason left for the next gesture
  // to give nothing.
  window.client = {1000, 500, 1024, 576};
  window.readable = false;
  gesture(GID_PAN, GF_BEGIN, 1512, 788);
  window.readable = true;
  // Calls the recogniser directly, because the point is the null handle itself; the same press
  // with the real handle would begin a pan.
  recognizer.notifyWindowMessage(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(512, 288));
  EXPECT_TRUE(owner.events.empty());
}

TEST_F(QZUIGestureRecognizerImplWinTest, OneFingerPanFollowsTheButtonEvenWhileOff) {
  mouse(WM_LBUTTONDOWN, 512, 288);
  mouse(WM_MOUSEMOVE, 520, 288);
  EXPECT_TRUE(owner.events.empty());
  // The press was followed while the mode was off, so the next move continues as a change, with no
  // begin: (528 - 128) / 0.375 = 1066.67, reported as 1066.
  recognizer.setOneFingerPan(true);
  mouse(WM_MOUSEMOVE, 528, 288);
  mouse(WM_LBUTTONUP, 528, 288, 0);
  // Released: moves pan no more.
  mouse(WM_MOUSEMOVE, 600, 288, 0);
  // A move without the button after a release this window did not see ends the pan.
  mouse(WM_LBUTTONDOWN, 512, 288);
  mouse(WM_MOUSEMOVE, 536, 288, 0);
  // The pan ended with the move before, at 1088, so this one must add nothing.
  mouse(WM_MOUSEMOVE, 540, 288, 0);
  EXPECT_EQ(owner.events,
            (std::vector<GestureEventRecord>{
                {PAN, 1, 1066, 768, 0}, {PAN, 2, 1066, 768, 0}, {PAN, 0, 1024, 768, 0}, {PAN, 2, 1088, 768, 0}}));
}

TEST_F(QZUIGestureRecognizerImplWinTest, DestroyingTheRecognizerEndsItsRegistration) {
  auto* other = new QZUIGestureRecognizerImplWin(&owner, QZUIMessageReceiver::getInstance(), &window);
  other->init();
  delete other;
  gesture(GID_PAN, GF_BEGIN, 1512, 788);
  // The fixture's own recogniser answers once; a second event would mean that the deleted one was
  // still registered.
  EXPECT_EQ(owner.events.size(), 1u);
}

}  // namespace
