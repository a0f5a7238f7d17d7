// The connect screen beyond the main road: addresses it refuses, a PC without a network, and the
// address history from the list under the field to its order after a visit of the board.
#include "tests/e2e/ConnectScreenFixture.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

using qz_client_ui::QZUIDesignParam;
using std::chrono::seconds;

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

class BadAddressTest : public ConnectScreenFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadAddressTest, ShowsTheConnectionFailureLineSendsNothingAndLeavesTheIniAlone) {
  ClientSetup setup;
  setup.history = {kEarlierAddress};
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  const std::string before = iniText();
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(GetParam(), kPasscode));

  EXPECT_TRUE(waitForStatusLabel(19, seconds(10)));
  EXPECT_EQ(iniText(), before);
  EXPECT_EQ(simulator().countEvents("session-request"), 0u);
  const std::map<std::string, std::optional<std::string>> keys = addressKeys();
  // Closing writes all the client holds.
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
  EXPECT_EQ(addressKeys(), keys);
}

INSTANTIATE_TEST_SUITE_P(Addresses, BadAddressTest, ::testing::Values("127.0 .0.1", "/"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("BlankInside") : std::string("Slash");
                         });

const Rgb kCanvasGrey = {0x4C, 0x4C, 0x4C};
const Rgb kNoticeFace = {0x35, 0x35, 0x35};

class OfflineTest : public ConnectScreenFixture {
 protected:
  OfflineTest() { network = qztest::NamespaceNetwork::kLoopbackOnly; }

  // Whether the notice shows the network text (label 25, not the disk's 26).
  bool networkNoticeShown(const qztest::Screenshot& shot) {
    const QZUIDesignParam::LabelParam* label = design().getLabelParam(25);
    return textLikeness(shot, connectCanvas(), connectScreen::networkNoticeText(), localizedText(label->textId),
                        label->font) > 0.9;
  }
};

TEST_F(OfflineTest, TheNetworkNoticeSlidesInAndOutAgainAndConnectStillWorks) {
  ASSERT_NO_FATAL_FAILURE(launch());
  // The notice's left end, clear of its text, read straight from the display: its face from the
  // moment it is in to the moment it is out again.
  const DesignRect notice = connectScreen::networkNotice();
  const WindowPoint noticeEnd = connectCanvas().toWindow(notice.x + 40, notice.centreY());
  const int64_t inAt =
      whenPointsPass([] {}, {noticeEnd}, [](const Rgb& colour) { return near(colour, kNoticeFace); }, seconds(10))[0];
  ASSERT_GE(inAt, 0) << "no network notice";
  // Seen at its middle, the notice is still sliding in: its text settles a moment later.
  EXPECT_TRUE(qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("notice-in");
        return shot && networkNoticeShown(*shot);
      },
      seconds(3)))
      << "not the network text";
  const int64_t outFrom = clockMs();
  const int64_t outAt =
      whenPointsPass([] {}, {noticeEnd}, [](const Rgb& colour) { return near(colour, kCanvasGrey); }, seconds(15))[0];
  ASSERT_GE(outAt, 0) << "the notice stays";
  // It goes 4 s after it came, on the program's clock, which the log's lines carry: it came after
  // the start's version line. (Seen on the display, it comes late when the first frames are slow.)
  const std::vector<int64_t> started = logClocksOf(logText(), "[User] Version:");
  ASSERT_FALSE(started.empty()) << "no version line";
  EXPECT_GE(outFrom + outAt - started.front(), 4000);

  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  EXPECT_TRUE(waitForBoardScreen()) << "no board screen";
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

class HistoryTest : public ConnectScreenFixture {
 protected:
  // Screenshots until the open list shows `addresses` in its rows and no row after them.
  ::testing::AssertionResult waitForList(const std::vector<std::string>& addresses) {
    const QZUIDesignParam::LabelWithTextParam* text = design().getLabelWithTextParam(198);
    std::string seen;
    const bool shown = qztest::waitUntil(
        [&] {
          std::optional<qztest::Screenshot> shot = screenshot("history-list");
          if (!shot) return false;
          const ShowAllMapping canvas = connectCanvas();
          seen.clear();
          bool all = true;
          for (size_t i = 0; i < addresses.size(); ++i) {
            const double like =
                textLikeness(*shot, canvas, connectScreen::historyRow(static_cast<int>(i)), addresses[i], text->font);
            seen += " row " + std::to_string(i) + ": " + std::to_string(like);
            all = all && like > 0.9;
          }
          return all && !rowShown(*shot, static_cast<int>(addresses.size()));
        },
        seconds(10));
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the list's rows, likeness to their addresses:" << seen;
  }

  // A row's white face at its left end, where no field lies under the list.
  bool rowShown(const qztest::Screenshot& shot, int index) {
    const DesignRect row = connectScreen::historyRow(index);
    return near(colourAt(shot, connectCanvas().toWindow(row.x + 10, row.centreY())), {255, 255, 255});
  }
};

TEST_F(HistoryTest, TheListOffersTheStoredAddressesARowFillsTheFieldAndAVisitPutsItFirst) {
  const std::string first = "127.64.128.255";
  const std::string third = "127.222.111.250";
  ClientSetup setup;
  setup.history = {first, kBoardAddress, third};
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(waitForConnectScreen());
  const ShowAllMapping canvas = connectCanvas();
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::addressField())));
  ASSERT_TRUE(waitForList({first, kBoardAddress, third}));

  // The board's row; then the passcode and Return.
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::historyRow(1))));
  EXPECT_TRUE(qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("history-closed");
        return shot && !rowShown(*shot, 0);
      },
      seconds(5)))
      << "the list stays open";
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::passcodeField())));
  ASSERT_TRUE(type(kPasscode));
  ASSERT_TRUE(key({"Return"}));
  ASSERT_TRUE(waitForBoardScreen()) << "no board screen: the row did not give the board's address";

  ASSERT_TRUE(click(boardCanvas().centreOf(boardScreen::logoutButton())));
  ASSERT_TRUE(waitForConnectScreen()) << "no connect screen after the logout";
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), std::optional<std::string>(kBoardAddress));
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_2"), std::optional<std::string>(first));
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_3"), std::optional<std::string>(third));
  ASSERT_TRUE(click(connectCanvas().centreOf(connectScreen::addressField())));
  EXPECT_TRUE(waitForList({kBoardAddress, first, third}));
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

}  // namespace
}  // namespace qze2e
