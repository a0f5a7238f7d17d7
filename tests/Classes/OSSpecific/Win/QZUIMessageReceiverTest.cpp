/*
 * Checks, with a window handle that has no window behind it, how the receiver takes over a
 * window's procedure and hands messages to its listeners. SetUp installs previousProcedure and
 * then lets the receiver take the window over; the tests send messages through the bus, and the
 * listeners and the previous procedure append to the shared g_calls. Comparing that log shows both
 * who was called and in what order. The bus and the receiver are singletons that outlive a
 * fixture, so SetUp puts the procedure and the log back for each test.
 */
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/OSSpecific/Win/QZUIMainWindow.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/win/QZWinMessageBus.h"

using namespace qz_client_ui;
using qzwin::QZWinMessageBus;

namespace {

std::vector<std::string> g_calls;

// The procedure the window had before the receiver took it over.
LRESULT previousProcedure(HWND, UINT message, WPARAM, LPARAM) {
  g_calls.push_back("previous " + std::to_string(message));
  return 42;
}

class RecordingListener : public QZUIWindowMessageListener {
 public:
  explicit RecordingListener(std::string name) : name(std::move(name)) {}
  int notifyWindowMessage(HWND, UINT message, WPARAM, LPARAM) override {
    g_calls.push_back(name + " " + std::to_string(message));
    if (onMessage) onMessage();
    // Differs from the 42 of previousProcedure, so a test can tell that sendMessage hands back the
    // previous procedure's result and not a listener's.
    return 7;
  }
  std::string name;
  std::function<void()> onMessage;
};

// A made-up handle: no window behind it.
int g_window;
HWND const kWindow = reinterpret_cast<HWND>(&g_window);

class QZUIMessageReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    view = cocos2d::GLView::create();
    view->setFrameSize(1024, 576);
    cocos2d::Director::getInstance()->setOpenGLView(view);
    QZWinMessageBus::getInstance()->setMainWindow(kWindow);
    // Has to come before initWithHandle, which keeps the procedure it finds as the one that
    // messages are passed on to.
    QZWinMessageBus::getInstance()->setWindowProc(kWindow, previousProcedure);
    ASSERT_TRUE(receiver->initWithHandle(kWindow));
  }

  cocos2d::GLView* view = nullptr;
  QZUIMessageReceiver* receiver = QZUIMessageReceiver::getInstance();
};

TEST_F(QZUIMessageReceiverTest, TakesOverTheProcedureWithTheDesignResolutionSet) {
  EXPECT_EQ(receiver->getMainWindowHandle(), kWindow);
  EXPECT_EQ(QZWinMessageBus::getInstance()->getWindowProc(kWindow), &QZUIMainWindow::overrideWndProc);
  EXPECT_EQ(view->getDesignResolutionSize().width, 2048.0f);
  EXPECT_EQ(view->getDesignResolutionSize().height, 1536.0f);
  EXPECT_EQ(view->getResolutionPolicy(), cocos2d::ResolutionPolicy::SHOW_ALL);
  // A second take-over would make the receiver its own previous procedure.
  EXPECT_TRUE(receiver->initWithHandle(kWindow));
  EXPECT_EQ(QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_CLOSE, 0, 0), 42);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"previous 16"}));
}

TEST_F(QZUIMessageReceiverTest, ListenersSeeEachMessageInRegistrationOrderBeforeThePreviousProcedure) {
  RecordingListener first("first");
  RecordingListener second("second");
  EXPECT_EQ(receiver->addListener(&first), 1);
  EXPECT_EQ(receiver->addListener(&second), 2);
  EXPECT_EQ(QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)), 42);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 5", "second 5", "previous 5"}));

  g_calls.clear();
  receiver->removeListener(&first);
  RecordingListener third("third");
  // Gives 3 although only one other listener is left: the number is not a count, and the 1 of the
  // removed listener is not given out again.
  EXPECT_EQ(receiver->addListener(&third), 3);
  QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second 16", "third 16", "previous 16"}));
}

TEST_F(QZUIMessageReceiverTest, AListenerRemovedDuringTheFanOutIsNotCalledAgain) {
  RecordingListener first("first");
  RecordingListener second("second");
  receiver->addListener(&first);
  receiver->addListener(&second);
  // Removes the second listener while the same message is still being handed round, so the
  // receiver has to notice the removal before it makes the next call.
  first.onMessage = [&] { receiver->removeListener(&second); };
  QZWinMessageBus::getInstance()->sendMessage(kWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 16", "previous 16"}));
}

}  // namespace
