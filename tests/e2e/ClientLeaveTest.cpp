// Leaving the program by the close button while a session runs: casting, with the picker open,
// and while the client reconnects to a board gone silent. Each time the program ends at once with
// 0 and nothing of the run left in its TMPDIR, the log holds what was logged up to the close, and
// the window's rectangle is saved.
#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

class ClientLeaveTest : public ClientFixture {
 protected:
  // Moves the window, so the rectangle the close saves is not the one seeded.
  void moveWindow(int left, int top) {
    ASSERT_TRUE(client().xdotool(
        {"windowmove", "--sync", std::to_string(client().window()), std::to_string(left), std::to_string(top)}));
  }

  // The close button on a window moved to (24, 16); `lastLine` is logged shortly before the close
  // and at most `quietMs` pass between two log lines at that time.
  void closeMovedWindowAndExpectAllOnFile(const std::string& lastLine, int64_t quietMs) {
    ASSERT_NO_FATAL_FAILURE(moveWindow(24, 16));
    ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
    EXPECT_NE(logText().find(lastLine), std::string::npos) << lastLine;
    EXPECT_GE(lastLogLineClock(), closedAtMs() - quietMs) << "the log's last lines are missing";
    EXPECT_EQ(iniValue("QZ_WINDOW_RECT_LEFT"), "24");
    EXPECT_EQ(iniValue("QZ_WINDOW_RECT_TOP"), "16");
    EXPECT_EQ(iniValue("QZ_WINDOW_RECT_RIGHT"), std::to_string(24 + setup().windowWidth));
    EXPECT_EQ(iniValue("QZ_WINDOW_RECT_BOTTOM"), std::to_string(16 + setup().windowHeight));
  }
};

// While casting the control unit logs the frame throughput several times a second.
TEST_F(ClientLeaveTest, TheCloseButtonWhileCastingEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(connectToBoard());
  closeMovedWindowAndExpectAllOnFile("[Connect] Connection success", 1500);
}

// The open-file dialog is modal; the close message still reaches the main window.
TEST_F(ClientLeaveTest, TheCloseButtonWithThePickerOpenEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(connectToBoard());
  ASSERT_TRUE(click(boardCanvas().centreOf(boardScreen::imageUploadButton())));
  EXPECT_TRUE(waitForLog("[User] Press image_upload Button"));
  ASSERT_NE(waitForDialog(), 0u) << "no open-file dialog";
  closeMovedWindowAndExpectAllOnFile("[User] Press image_upload Button", 1500);
}

// The engine goes silent two seconds into the cast; the client's silence limit starts the
// reconnection, which then retries once a second until the board screen's limit.
TEST_F(ClientLeaveTest, TheCloseButtonWhileReconnectingEndsTheProgram) {
  ClientSetup setup;
  setup.simulator.engineFaults.silentAfterMs = 2000;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  // The picture may stand still by the time the board screen shows: no live-picture check.
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  ASSERT_TRUE(waitForBoardScreen());
  ASSERT_TRUE(waitForLog("[Connect] Reconnection start", 1, std::chrono::seconds(40)));
  closeMovedWindowAndExpectAllOnFile("[Connect] Reconnection start", 2500);
}

}  // namespace
}  // namespace qze2e
