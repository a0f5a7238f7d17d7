// Connecting when the board's session server says no, cannot be reached or does not answer: what
// the connect screen shows for each answer, the client-update dialog and its link to the board's
// download page, the version warning and its two ways on, and where the address goes in the
// history.
#include "tests/e2e/ConnectScreenFixture.h"
#include "tests/e2e/RecordingBrowser.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

using std::chrono::seconds;

struct FailureCase {
  const char* name;
  int status;         // the session answer's status
  bool closedPort;    // nothing listens on the session port
  bool noAnswer;      // the request is read and never answered
  int statusLabel;    // what the status line shows
  bool savesHistory;  // the address goes first in the history
  seconds limit;      // for the status line to show
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// The session request gives up after 10 s; the rest is room for a loaded machine.
const FailureCase kFailures[] = {
    {"Passcode401", 401, false, false, 20, true, seconds(15)},
    {"Participants503", 503, false, false, 21, true, seconds(15)},
    {"ServerTooOld501", 501, false, false, 22, true, seconds(15)},
    {"ClosedPort", 200, true, false, 19, false, seconds(15)},
    {"NoAnswer", 200, false, true, 19, false, seconds(35)},
};

ClientSetup withHistory() {
  ClientSetup setup;
  setup.history = {kEarlierAddress};
  return setup;
}

std::optional<std::string> some(const std::string& value) { return value; }

class ClientConnectFailureTest : public ConnectScreenFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ClientConnectFailureTest, TheStatusLineTellsWhatWentWrongAndTheHistoryTakesTheAddressOnlyWhenTheBoardAnswered) {
  const FailureCase& failure = GetParam();
  ClientSetup setup = withHistory();
  setup.simulator.sessionFaults.statusCode = failure.status;
  setup.simulator.sessionFaults.closedPort = failure.closedPort;
  setup.simulator.sessionFaults.noAnswer = failure.noAnswer;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));

  EXPECT_TRUE(waitForStatusLabel(failure.statusLabel, failure.limit));
  if (failure.savesHistory) {
    EXPECT_TRUE(qztest::waitUntil([&] { return iniValue("QZ_IP_HISTORY_1") == some(kBoardAddress); }, seconds(5)))
        << iniText();
    EXPECT_EQ(iniValue("QZ_IP_HISTORY_2"), some(kEarlierAddress));
  }
  // Closing writes all the client holds, a history changed late included.
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
  if (!failure.savesHistory) {
    EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), some(kEarlierAddress));
    EXPECT_EQ(iniValue("QZ_IP_HISTORY_2").value_or(""), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClientConnectFailureTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

class ClientUpdateTest : public ConnectScreenFixture {};

TEST_F(ClientUpdateTest, AnOutdatedClientIsToldSoAndItsDownloadButtonOpensTheBoardsDownloadPage) {
  RecordingBrowser browser;
  ClientSetup setup = withHistory();
  setup.simulator.sessionFaults.statusCode = 406;
  setup.environment = browser.environment();
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));

  ASSERT_TRUE(waitForDialogShown(kClientUpdateDialog)) << "no client-update dialog";
  EXPECT_TRUE(waitForLog("[View] Show old client message"));
  ASSERT_TRUE(click(connectCanvas().centreOf(twoButtonDialog::rightButton(kClientUpdateDialog))));
  ASSERT_TRUE(browser.waitForAddresses(1));
  EXPECT_EQ(browser.received(),
            std::vector<std::string>{std::string("http://") + kBoardAddress + "/download_software.xhtml"});
  EXPECT_TRUE(waitForStatusLabel(23, seconds(10)));
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), some(kBoardAddress));
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_2"), some(kEarlierAddress));
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

class InvalidSessionTest : public ConnectScreenFixture {};

TEST_F(InvalidSessionTest, ShowsNoStatusLineAndConnectCanBePressedAgain) {
  ClientSetup setup;
  setup.simulator.sessionFaults.statusCode = 202;
  // The indicator is drawn well before the answer, so the screen seen bare after it is the end.
  setup.simulator.sessionFaults.answerDelayMs = 1000;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  ASSERT_TRUE(waitForLog("Notify from CCU : QZCCU_UI_EVENT_TYPE_", 1, seconds(15))) << logText();
  ASSERT_TRUE(waitForConnectScreen()) << "the indicator stays";
  EXPECT_TRUE(waitForStatusLabel(0, seconds(2)));

  ASSERT_TRUE(click(connectCanvas().centreOf(connectScreen::connectButton())));
  EXPECT_TRUE(waitForLog("[User] Press connect Button", 2));
  EXPECT_TRUE(simulator().waitForEvents("session-request", 2, seconds(10))) << "no second session request";
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

struct WarningCase {
  const char* name;
  int status;
  bool accept;  // the left button; else the right
};

void PrintTo(const WarningCase& warning, std::ostream* out) { *out << warning.name; }

class VersionWarningTest : public ConnectScreenFixture, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(VersionWarningTest, ConnectLeadsToTheBoardScreenAndCancelStopsAndStays) {
  ClientSetup setup;
  setup.simulator.sessionFaults.statusCode = GetParam().status;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  ASSERT_TRUE(waitForDialogShown(kVersionWarningDialog)) << "no version warning";
  EXPECT_TRUE(waitForLog("[View] Show old server message"));

  const ShowAllMapping canvas = connectCanvas();
  if (GetParam().accept) {
    ASSERT_TRUE(click(canvas.centreOf(twoButtonDialog::leftButton(kVersionWarningDialog))));
    EXPECT_TRUE(waitForBoardScreen()) << "no board screen";
  } else {
    ASSERT_TRUE(click(canvas.centreOf(twoButtonDialog::rightButton(kVersionWarningDialog))));
    EXPECT_TRUE(waitForLog("[Internal] Call CCU::stop()"));
    EXPECT_TRUE(waitForConnectScreen()) << "the dialog or the indicator stays";
    EXPECT_TRUE(waitForStatusLabel(0, seconds(2)));
  }
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Answers, VersionWarningTest,
                         ::testing::Values(WarningCase{"Client209Connect", 209, true},
                                           WarningCase{"Server210Cancel", 210, false}),
                         [](const ::testing::TestParamInfo<WarningCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qze2e
