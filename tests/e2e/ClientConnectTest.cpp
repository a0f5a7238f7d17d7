// Connecting as a user does, from the address field to the board screen, and logging out.
#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

const Rgb kScreenGrey = {0x4C, 0x4C, 0x4C};
const Rgb kDimmedGrey = {0x1E, 0x1E, 0x1E};  // under the indicator's cover

bool isDark(const Rgb& colour) { return colour.size() == 3 && colour[0] + colour[1] + colour[2] < 150; }

class ClientConnectTest : public ClientFixture {
 protected:
  // Pixels of a design rectangle that differ between two screenshots.
  int changedPixels(const qztest::Screenshot& before, const qztest::Screenshot& after, const ShowAllMapping& canvas,
                    const DesignRect& rect) {
    const WindowGeometry shape = geometry();
    const WindowPoint from = canvas.toWindow(rect.x, rect.y);
    const WindowPoint to = canvas.toWindow(rect.x + rect.width, rect.y + rect.height);
    int changed = 0;
    for (int y = from.y; y < to.y; ++y) {
      for (int x = from.x; x < to.x; ++x) {
        if (!near(before.pixel(shape.x + x, shape.y + y), after.pixel(shape.x + x, shape.y + y))) ++changed;
      }
    }
    return changed;
  }

  // The connecting indicator turns: its spinner differs from one screenshot to the next.
  bool spinnerTurns() {
    const ShowAllMapping canvas = connectCanvas();
    std::optional<qztest::Screenshot> before = screenshot("indicator");
    return qztest::waitUntil(
        [&] {
          std::optional<qztest::Screenshot> after = screenshot("indicator");
          const bool turned = before && after && changedPixels(*before, *after, canvas, connectScreen::spinner()) > 20;
          before = after;
          return turned;
        },
        std::chrono::seconds(5));
  }

  // Two points of the picture's band, left and right, that the connect screen shows grey.
  std::vector<WindowPoint> leftAndRight() {
    const ShowAllMapping canvas = boardCanvas();
    const DesignRect band = boardScreen::betweenPanels();
    return {canvas.toWindow(band.x + band.width * 0.2f, band.centreY()),
            canvas.toWindow(band.x + band.width * 0.8f, band.centreY())};
  }

  bool addressFieldFilled() {
    std::optional<qztest::Screenshot> shot = screenshot("address-field");
    return shot && countPixels(*shot, connectCanvas(), connectScreen::addressField(), isDark) > 30;
  }
};

TEST_F(ClientConnectTest, AddressTabPasscodeAndReturnReachTheBoardScreenWithTheBoardsLivePicture) {
  ClientSetup setup;
  setup.simulator.sessionFaults.answerDelayMs = 4000;  // the indicator stays long enough to be seen turning
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));

  // The board screen slides in from the right, pushing the connect screen out to the left: the
  // grey canvas (dimmed under the indicator until the answer) leaves the right first. The watch
  // starts at once, while the indicator is looked at: on a loaded machine looking can outlast the
  // answer's delay, and a slide that went by unwatched would show both points passed at once.
  bool pressLogged = false;
  bool indicatorTurned = false;
  const std::vector<int64_t> leftAt = whenPointsPass(
      [&] {
        pressLogged = waitForLog("[User] Press connect Button");
        indicatorTurned = spinnerTurns();
      },
      leftAndRight(), [](const Rgb& colour) { return !near(colour, kScreenGrey) && !near(colour, kDimmedGrey); });
  EXPECT_TRUE(pressLogged);
  EXPECT_TRUE(indicatorTurned);
  ASSERT_GE(leftAt[0], 0) << "no board screen";
  EXPECT_LT(leftAt[1], leftAt[0]) << "left at " << leftAt[0] << " ms, right at " << leftAt[1] << " ms";

  ASSERT_TRUE(simulator().waitForEvents("session-request", 1, std::chrono::seconds(10)));
  EXPECT_EQ(simulator().countEvents("session-problem"), 0u);
  const std::string request = sessionRequestText();
  EXPECT_NE(request.find(std::string("\"qzAppPassword\":\"") + kPasscode + "\""), std::string::npos) << request;
  ASSERT_TRUE(waitForBoardScreen());
  EXPECT_TRUE(waitForLivePicture());
  EXPECT_EQ(iniValue("QZ_SERVER_ADDRESS"), kBoardAddress);
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), kBoardAddress);
  EXPECT_EQ(logText().find(kPasscode), std::string::npos);
  EXPECT_EQ(iniText().find(kPasscode), std::string::npos);
  EXPECT_EQ(qztest::readFile(client().outputPath()).find(kPasscode), std::string::npos);
}

TEST_F(ClientConnectTest, LogoutReturnsToTheConnectScreenWithTheAddressFilledInAndLeadingTheHistory) {
  ClientSetup setup;
  setup.history = {"10.1.2.3"};
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_NO_FATAL_FAILURE(connectToBoard());

  // The connect screen slides in from the left: its grey canvas reaches the left first.
  const WindowPoint logout = boardCanvas().centreOf(boardScreen::logoutButton());
  const std::vector<int64_t> greyAt = whenPointsPass([&] { click(logout); }, leftAndRight(),
                                                     [](const Rgb& colour) { return near(colour, kScreenGrey); });
  ASSERT_GE(greyAt[1], 0) << "no connect screen";
  EXPECT_LT(greyAt[0], greyAt[1]) << "left at " << greyAt[0] << " ms, right at " << greyAt[1] << " ms";
  EXPECT_TRUE(simulator().waitForEvents("disconnect", 1, std::chrono::seconds(10)));
  ASSERT_TRUE(waitForConnectScreen());
  EXPECT_TRUE(qztest::waitUntil([this] { return addressFieldFilled(); }, std::chrono::seconds(5)));
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), kBoardAddress);
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_2"), "10.1.2.3");

  // The history's first row is the board: chosen after clearing the field, it connects again.
  const ShowAllMapping canvas = connectCanvas();
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::clearButton())));
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::addressField())));
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::historyRow(0))));
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::passcodeField())));
  ASSERT_TRUE(type(kPasscode));
  ASSERT_TRUE(key({"Return"}));
  EXPECT_TRUE(simulator().waitForEvents("session-request", 2, std::chrono::seconds(10)));
  EXPECT_TRUE(waitForBoardScreen());
}

}  // namespace
}  // namespace qze2e
