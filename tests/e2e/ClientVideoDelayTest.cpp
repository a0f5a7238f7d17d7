// Frames that reach the client more than 5 s after the board encoded them: the delay dialog
// once per visit of the board screen, closed by its button, and again on the next visit.
#include "tests/e2e/BoardFlowTest.h"

namespace qze2e {
namespace {

using std::chrono::seconds;

constexpr const char* kDelayedFrame = "[Connect] Video frame delayed";
constexpr const char* kDelayDialogShown = "[View] Show video delay message";

class ClientVideoDelayTest : public BoardFlowTest {
 protected:
  // A blank part of the top panel, dimmed while a dialog covers the board screen.
  WindowPoint topPanelSpot() {
    const DesignRect panel = boardScreen::topPanel();
    return boardCanvas().toWindow(panel.x + panel.width * 0.25f, panel.centreY());
  }
  // A blank part of the dialog's face, below its message.
  WindowPoint dialogFaceSpot() {
    const DesignRect face = boardScreen::delayDialog();
    return boardCanvas().toWindow(face.x + face.width * 0.1f, face.y + face.height * 0.85f);
  }

  bool waitForDelayDialog(bool shown, seconds limit) {
    return qztest::waitUntil(
        [&] {
          std::optional<qztest::Screenshot> shot = screenshot(shown ? "delay-dialog" : "no-delay-dialog");
          if (!shot) return false;
          const bool dimmed = colourAt(*shot, topPanelSpot())[0] < 160;
          const bool face = near(colourAt(*shot, dialogFaceSpot()), {255, 255, 255});
          return shown ? dimmed && face : !dimmed;
        },
        limit);
  }

  // A second of late frames more, each of them reported.
  void waitForASecondOfDelayedFrames() {
    const size_t perSecond = setup().simulator.video.frameRate;
    ASSERT_TRUE(waitForLog(kDelayedFrame, logCount(kDelayedFrame) + perSecond, seconds(10)));
  }
};

TEST_F(ClientVideoDelayTest, TheDialogShowsOncePerVisitAndItsButtonClosesIt) {
  ClientSetup setup = boardSetup();
  setup.simulator.engineFaults.framesLateByMs = 6000;  // the control unit's limit is 5 s
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  ASSERT_TRUE(waitForDelayDialog(true, seconds(20))) << "no delay dialog";
  ASSERT_NO_FATAL_FAILURE(waitForASecondOfDelayedFrames());
  EXPECT_EQ(logCount(kDelayDialogShown), 1u);
  EXPECT_TRUE(waitForDelayDialog(true, seconds(1))) << "the dialog went by itself";

  ASSERT_TRUE(click(boardCanvas().centreOf(boardScreen::delayDialogButton())));
  ASSERT_TRUE(waitForDelayDialog(false, seconds(5))) << "the button leaves the dialog open";
  ASSERT_NO_FATAL_FAILURE(waitForASecondOfDelayedFrames());
  EXPECT_TRUE(waitForDelayDialog(false, seconds(1))) << "the dialog came back on the same visit";
  EXPECT_EQ(logCount(kDelayDialogShown), 1u);

  ASSERT_TRUE(click(boardCanvas().centreOf(boardScreen::logoutButton())));
  ASSERT_TRUE(waitForLog("[User] Press logout"));
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  ASSERT_TRUE(waitForLog("[Connect] Connection success", 2, seconds(20)));
  EXPECT_TRUE(waitForDelayDialog(true, seconds(10))) << "no delay dialog on the next visit";
  EXPECT_EQ(logCount(kDelayDialogShown), 2u);
}

}  // namespace
}  // namespace qze2e
