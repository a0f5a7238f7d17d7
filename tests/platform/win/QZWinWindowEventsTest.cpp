/*
 * Checks how QZWinWindowEvents turns window changes and pointer input into Windows messages on the
 * bus. sizeMessageFor decides from the state before and after whether a WM_SIZE is due; the
 * fixture's tests feed in events one at a time and compare the messages that come out.
 * FakeWindowQueries answers for the window and the screen, and the last test uses it alone to
 * check that a saved rectangle can be restored.
 */
#include "platform/win/QZWinWindowEvents.h"

#include <gtest/gtest.h>

#include <vector>

#include "FakeWindowQueries.h"
#include "platform/win/QZWinMessageBus.h"

using namespace qzwin;

namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  int x;  // the low and high words of LPARAM, or the RECT's width and height for WM_SIZING
  int y;
  bool operator==(const Message& o) const { return message == o.message && wParam == o.wParam && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << "{" << m.message << ", " << m.wParam << ", " << m.x << ", " << m.y << "}";
}

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus->setMainWindow(window);
    bus->addListener([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
      if (message == WM_SIZING) {
        // lParam is a pointer here, not packed coordinates, and the RECT is read while the message
        // is being sent.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        seen.push_back({message, wParam, int(rect->right - rect->left), int(rect->bottom - rect->top)});
      } else if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // A listener answers this message by writing into the record; it is not added to seen.
        info->ptMinTrackSize = minTrack;
      } else {
        seen.push_back({message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
    });
    QZWinWindowState start;
    start.width = 1024;
    start.height = 576;
    events.setInitialState(start);
  }

  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5000));
  qztest::FakeWindowQueries queries{1920, 1080};
  // Built from the three members above, so it has to stay below them.
  QZWinWindowEvents events{bus, window, &queries};
  std::vector<Message> seen;
  POINT minTrack{0, 0};
};

TEST(WindowStateTable, SizeMessagesFollowTheWindowsRules) {
  struct Case {
    QZWinWindowState before, after;
    bool expected;
    QZWinSizeMessage message;
  } cases[] = {
      // a new client size while restored
      {{800, 600, false, false}, {1024, 576, false, false}, true, {SIZE_RESTORED, 1024, 576}},
      // the same size again: nothing
      {{800, 600, false, false}, {800, 600, false, false}, false, {}},
      // maximised, with or without a new size
      {{800, 600, false, false}, {1920, 1050, false, true}, true, {SIZE_MAXIMIZED, 1920, 1050}},
      {{800, 600, false, false}, {800, 600, false, true}, true, {SIZE_MAXIMIZED, 800, 600}},
      // un-maximised without a size change is a restore
      {{1920, 1050, false, true}, {1920, 1050, false, false}, true, {SIZE_RESTORED, 1920, 1050}},
      // minimised: 0 x 0, once
      {{800, 600, false, false}, {800, 600, true, false}, true, {SIZE_MINIMIZED, 0, 0}},
      {{800, 600, true, false}, {640, 480, true, false}, false, {}},
      // de-iconified with no size change: a restore, or a maximise when it was maximised
      {{800, 600, true, false}, {800, 600, false, false}, true, {SIZE_RESTORED, 800, 600}},
      {{1920, 1050, true, true}, {1920, 1050, false, true}, true, {SIZE_MAXIMIZED, 1920, 1050}},
  };
  for (const Case& c : cases) {
    // The result is empty when no message is due, for example for a size change while minimised.
    auto message = QZWinWindowEvents::sizeMessageFor(c.before, c.after);
    ASSERT_EQ(message.has_value(), c.expected) << c.after.width << "x" << c.after.height;
    if (!message) continue;
    EXPECT_EQ(message->kind, c.message.kind);
    EXPECT_EQ(message->width, c.message.width);
    EXPECT_EQ(message->height, c.message.height);
  }
}

TEST_F(WindowEventsTest, AUserResizeIsAnnouncedBySizingAndTheProgramsOwnIsNot) {
  events.onClientSize(900, 500);
  events.expectClientSize(800, 600);
  events.onClientSize(800, 600);
  // The first resize sends WM_SIZING with 1024 x 576, the size from before, and then WM_SIZE with
  // 900 x 500. expectClientSize marks 800 x 600 as the program's own, so that step gives WM_SIZE
  // alone.
  EXPECT_EQ(seen, (std::vector<Message>{{WM_SIZING, WMSZ_BOTTOMRIGHT, 1024, 576},
                                        {WM_SIZE, SIZE_RESTORED, 900, 500},
                                        {WM_SIZE, SIZE_RESTORED, 800, 600}}));
}

TEST_F(WindowEventsTest, MinimiseAndRestoreGiveSizeMessagesWithTheClientSize) {
  events.onWindowState(true, false);
  events.onWindowState(false, false);
  events.onWindowState(false, true);
  events.onClientSize(1920, 1050);
  // Minimising reports 0 x 0, yet the size is kept, so the restore gives 1024 x 576. The maximised
  // flag comes before the new size, which makes two SIZE_MAXIMIZED messages: one with the old size
  // and one with 1920 x 1050.
  EXPECT_EQ(seen, (std::vector<Message>{{WM_SIZE, SIZE_MINIMIZED, 0, 0},
                                        {WM_SIZE, SIZE_RESTORED, 1024, 576},
                                        {WM_SIZE, SIZE_MAXIMIZED, 1024, 576},
                                        {WM_SIZE, SIZE_MAXIMIZED, 1920, 1050}}));
}

TEST_F(WindowEventsTest, PointerCloseAndCaptureMessagesCarryTheirParameters) {
  events.onLeftButton(true, 10, 20);
  events.onMouseMove(15, -3, true);
  events.onMouseMove(16, 4, false);
  events.onLeftButton(false, 30, 40);
  events.onCaptureLost();
  events.onClose();
  // wParam holds MK_LBUTTON while the button is down, and -3 comes back negative because
  // coordinates are packed as signed words.
  EXPECT_EQ(seen, (std::vector<Message>{{WM_LBUTTONDOWN, MK_LBUTTON, 10, 20},
                                        {WM_MOUSEMOVE, MK_LBUTTON, 15, -3},
                                        {WM_MOUSEMOVE, 0, 16, 4},
                                        {WM_LBUTTONUP, 0, 30, 40},
                                        {WM_CAPTURECHANGED, 0, 0, 0},
                                        {WM_CLOSE, 0, 0, 0}}));
}

TEST_F(WindowEventsTest, TheMinimumWindowSizeLosesTheFrameForTheClient) {
  // 16 and 40 are what the frame adds to width and height: 816 - 16 = 800 and 490 - 40 = 450.
  // While minTrack is still 0 x 0 no minimum is set, so this first query has no value.
  EXPECT_FALSE(events.queryMinClientSize(16, 40).has_value());
  minTrack = POINT{816, 490};
  auto minimum = events.queryMinClientSize(16, 40);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_EQ(minimum->width, 800);
  EXPECT_EQ(minimum->height, 450);
}

TEST(FrameGeometry, SaveRestoreSaveGivesTheSameRectangle) {
  struct Case {
    QZWinFrameExtents frame;
  } cases[] = {{{0, 0, 0, 0}}, {{8, 8, 31, 8}}, {{1, 3, 37, 5}}};
  for (const Case& c : cases) {
    qztest::FakeWindowQueries window{1920, 1080};
    window.frame = c.frame;
    RECT saved{};
    window.getWindowRect(&saved);
    qztest::FakeWindowQueries next{1920, 1080};
    next.frame = c.frame;
    // The saved rectangle includes the frame, and setWindowPos takes it as such. If one side left
    // the frame out, the client area would change by the frame's size with each save and restore;
    // 1024 x 576 at the end shows that it does not.
    next.setWindowPos(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top);
    RECT again{};
    next.getWindowRect(&again);
    EXPECT_EQ(again.left, saved.left);
    EXPECT_EQ(again.top, saved.top);
    EXPECT_EQ(again.right, saved.right);
    EXPECT_EQ(again.bottom, saved.bottom);
    EXPECT_EQ(next.client.width, 1024);
    EXPECT_EQ(next.client.height, 576);
  }
}

}  // namespace
