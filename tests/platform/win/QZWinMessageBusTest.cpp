/*
 * Checks how QZWinMessageBus delivers a message: for the main window first the listeners in the
 * order they registered, then the window's procedure, whose result is the answer; for another
 * window the procedure alone. Listeners and procedures write their names into g_calls, so a test
 * can compare the whole sequence. The bus is one shared object, and SetUp makes handle(1) its main
 * window.
 */
#include "platform/win/QZWinMessageBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qzwin::QZWinMessageBus;

namespace {

// Global, because a WNDPROC is a plain function pointer and cannot capture the fixture.
std::vector<std::string> g_calls;
WNDPROC g_previous = nullptr;

HWND handle(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 * n)); }

LRESULT replacement(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back("replacement");
  // Adding one marks the result: 40 from original comes back as 41 only if both procedures ran.
  return QZWinMessageBus::callWindowProc(g_previous, window, message, wParam, lParam) + 1;
}

LRESULT original(HWND, UINT message, WPARAM, LPARAM) {
  g_calls.push_back("original " + std::to_string(message));
  return 40;
}

class MessageBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    bus->setMainWindow(handle(1));
  }
  int listen(const std::string& name) {
    return bus->addListener(
        [name](HWND, UINT message, WPARAM, LPARAM) { g_calls.push_back(name + " " + std::to_string(message)); });
  }
  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
};

TEST_F(MessageBusTest, ListenersSeeTheMessageInRegistrationOrderBeforeTheProcedure) {
  bus->setWindowProc(handle(1), original);
  // 1 and 2 are the first ids of a bus that nobody has registered with before.
  EXPECT_EQ(listen("first"), 1);
  EXPECT_EQ(listen("second"), 2);
  EXPECT_EQ(bus->sendMessage(handle(1), WM_CLOSE, 0, 0), 40);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 16", "second 16", "original 16"}));
}

TEST_F(MessageBusTest, AReplacedProcedureCallsThePreviousOne) {
  bus->setWindowProc(handle(1), original);
  g_previous = bus->setWindowProc(handle(1), replacement);
  EXPECT_EQ(g_previous, &original);
  listen("listener");
  EXPECT_EQ(bus->sendMessage(handle(1), WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600)), 41);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"listener 5", "replacement", "original 5"}));
}

TEST_F(MessageBusTest, WithoutAProcedureTheDefaultAnswersZero) {
  EXPECT_EQ(bus->getWindowProc(handle(2)), &QZWinMessageBus::defWindowProc);
  EXPECT_EQ(bus->sendMessage(handle(2), WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(QZWinMessageBus::callWindowProc(nullptr, handle(2), WM_CLOSE, 0, 0), 0);
}

TEST_F(MessageBusTest, ChildMessagesGoToTheChildProcedureOnly) {
  listen("listener");
  bus->setWindowProc(handle(3), original);
  bus->sendMessage(handle(3), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"original 256"}));
  bus->forgetWindow(handle(3));
  EXPECT_EQ(bus->getWindowProc(handle(3)), &QZWinMessageBus::defWindowProc);
}

TEST_F(MessageBusTest, ARemovedListenerSeesNothingAndOneMayRemoveItselfWhileCalled) {
  int first = listen("first");
  int self = 0;
  // The id is known only after addListener returns, so the lambda takes self by reference and
  // reads it when called. Its removal during the first message must neither skip third nor leave
  // self in place for the second message.
  self = bus->addListener([this, &self](HWND, UINT, WPARAM, LPARAM) {
    g_calls.push_back("self");
    bus->removeListener(self);
  });
  listen("third");
  bus->removeListener(first);
  bus->sendMessage(handle(1), WM_CLOSE, 0, 0);
  bus->sendMessage(handle(1), WM_CLOSE, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"self", "third 16", "third 16"}));
}

TEST(MessageParameters, CoordinatesArePackedAsSigned16BitValues) {
  struct Case {
    int x, y;
  } cases[] = {{0, 0}, {1024, 576}, {-5, -32768}, {32767, -1}};
  for (const Case& c : cases) {
    // Each half keeps 16 bits: -5 is stored as 0xFFFB and has to come back as -5, not as 65531.
    LPARAM packed = MAKELPARAM(c.x, c.y);
    EXPECT_EQ(GET_X_LPARAM(packed), c.x);
    EXPECT_EQ(GET_Y_LPARAM(packed), c.y);
  }
  WPARAM command = MAKEWPARAM(7, EN_KILLFOCUS);
  EXPECT_EQ(LOWORD(command), 7u);
  EXPECT_EQ(HIWORD(command), EN_KILLFOCUS);
}

}  // namespace
