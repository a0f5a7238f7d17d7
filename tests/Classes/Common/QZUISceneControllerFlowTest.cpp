// The scene flow: every row of the connect, settings and board states' tables, from a screen
// reached through the real session model and control unit (engine stand-in), with recording
// screens; then flows over several visits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZCCUQZControl.h"
#include "tests/Classes/Common/SceneControllerFixture.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/support/TestSupport.h"

namespace {

using qztest::boardState;
using qztest::connectState;
using qztest::settingState;
using Lines = std::vector<std::string>;

// Starting points for the rows; SceneFlowTest::reach drives the real flow to each of them.
enum class From {
  kConnect,     // the connect screen after start-up
  kConnecting,  // request 10 made the nodes; the engine does not answer
  kWarned,      // the engine answered with a version warning (casting, nodes held)
  kSetting,     // the settings screen, slid in
  kBoard,       // the board screen, reached by a successful connection
};

struct Action {
  enum Kind { kRequest, kEvent, kOpenFile } kind;
  int code;
};

// These only build table entries. Inside the fixture, request and event name its own member
// functions, which hide these two and really send the code.
Action request(int code) { return {Action::kRequest, code}; }
Action event(int code) { return {Action::kEvent, code}; }
const Action kOpenFile = {Action::kOpenFile, 0};
const char kPath[] = "/tmp/picked/report.pdf";

enum class After { kConnect, kSetting, kBoard };

// One table row: from a starting point, perform the actions in order, then compare everything
// below. A journal line is a screen's name and the number it received, "+" and a name for a screen
// just made, or a status bar change. Names count up per kind, so connect2 is the second connect
// screen of the test. In next, R and L tell from which side the new scene slides in.
struct Row {
  const char* name;
  From from;
  std::vector<Action> actions;
  Lines journal;  // once the slides have ended
  bool nodes;     // the model holds both nodes afterwards (else neither)
  After state;
  const char* next;  // the scene change right after the actions ("" none)
  // Last and with a default, so that rows can leave it out. True makes the test also wait for the
  // control unit to become idle; false checks nothing about it.
  bool stopsSession = false;
};

// Leaving the board always looks the same here, whatever caused it. The old screen gets 16 and 17
// before the new connect screen is made, and the status bar follows last. Both lists must stand
// above kRows, which copies them during start-up, when the variables of a file are initialised
// from top to bottom.
const Lines kLeaveBoard = {"board1 16", "board1 17", "+connect2", "connect2 5", "status bar on"};
const Lines kToBoard = {"connect1 17", "+board1", "status bar off"};

// Reading example: ConnectFail starts with the nodes made and sends event 3. The connect screen
// gets 15, 14 and 6, the nodes are released, no scene change is pending and the connect state
// stays. Event 4 differs in two journal lines: an 18 comes first, and the last number is 7.
const Row kRows[] = {
    // ---- connect state ----
    {"StartMakesTheNodes", From::kConnect, {request(10)}, {}, true, After::kConnect, ""},
    {"StopReleasesTheNodes", From::kConnecting, {request(11)}, {}, false, After::kConnect, "", true},
    {"LogoutReleasesTheNodes", From::kConnecting, {request(13)}, {}, false, After::kConnect, "", true},
    {"AcceptedWarningWhileCastingGoesToTheBoard",
     From::kWarned,
     {request(12)},
     kToBoard,
     true,
     After::kBoard,
     "R board1"},
    {"AcceptedWarningWhileNotCastingStopsTheSession",
     From::kConnecting,
     {request(12)},
     {"connect1 6"},
     false,
     After::kConnect,
     "",
     true},
    {"DeclinedWarningStopsTheSession", From::kWarned, {request(11)}, {}, false, After::kConnect, "", true},
    {"ConnectOkWithTheNodesGoesToTheBoard",
     From::kConnecting,
     {event(0)},
     {"connect1 18", "connect1 15", "connect1 17", "+board1", "status bar off"},
     true,
     After::kBoard,
     "R board1"},
    {"ClientVersionWarningWaitsForTheUser",
     From::kConnecting,
     {event(1)},
     {"connect1 18", "connect1 15", "connect1 13"},
     true,
     After::kConnect,
     ""},
    {"ServerVersionWarningWaitsForTheUser",
     From::kConnecting,
     {event(2)},
     {"connect1 18", "connect1 15", "connect1 13"},
     true,
     After::kConnect,
     ""},
    {"ConnectFail",
     From::kConnecting,
     {event(3)},
     {"connect1 15", "connect1 14", "connect1 6"},
     false,
     After::kConnect,
     ""},
    {"AuthenticationFail",
     From::kConnecting,
     {event(4)},
     {"connect1 18", "connect1 15", "connect1 14", "connect1 7"},
     false,
     After::kConnect,
     ""},
    {"Finished", From::kConnecting, {event(5)}, {"connect1 15", "connect1 14"}, false, After::kConnect, ""},
    {"ConfigUpdatedOnlyHidesTheIndicator", From::kConnecting, {event(6)}, {"connect1 15"}, true, After::kConnect, ""},
    {"SessionError", From::kConnecting, {event(7)}, {"connect1 15", "connect1 14"}, false, After::kConnect, ""},
    {"MaxParticipant",
     From::kConnecting,
     {event(8)},
     {"connect1 18", "connect1 15", "connect1 14", "connect1 8"},
     false,
     After::kConnect,
     ""},
    {"VideoDelayedOnlyHidesTheIndicator", From::kConnecting, {event(9)}, {"connect1 15"}, true, After::kConnect, ""},
    {"ClientIncompatible",
     From::kConnecting,
     {event(10)},
     {"connect1 18", "connect1 15", "connect1 14", "connect1 12"},
     false,
     After::kConnect,
     ""},
    {"ServerIncompatible",
     From::kConnecting,
     {event(11)},
     {"connect1 18", "connect1 15", "connect1 14", "connect1 11"},
     false,
     After::kConnect,
     ""},
    {"NoneAndUnknownEventsReachNothing",
     From::kConnecting,
     {event(12), event(13), event(-1), event(1000)},
     {},
     true,
     After::kConnect,
     ""},
    {"LicenceAndOtherRequestsChangeNothing",
     From::kConnecting,
     {request(15), request(20), request(24)},
     {},
     true,
     After::kConnect,
     ""},
    {"SettingsSlideInFromTheRight",
     From::kConnect,
     {request(21)},
     {"connect1 17", "+settings1"},
     false,
     After::kSetting,
     "R settings1"},
    {"OpenFileAsksOnTheConnectScreen", From::kConnect, {kOpenFile}, {"connect1 19"}, false, After::kConnect, ""},
    // ---- settings state ----
    {"BackSlidesInANewConnectScreenFromTheLeft",
     From::kSetting,
     {request(17)},
     {"settings1 17", "+connect2", "connect2 5", "status bar on"},
     false,
     After::kConnect,
     "L connect2"},
    {"OpenFileReturnsToTheConnectScreenWhichAsks",
     From::kSetting,
     {kOpenFile},
     {"settings1 17", "+connect2", "connect2 5", "connect2 19", "status bar on"},
     false,
     After::kConnect,
     "L connect2"},
    {"SettingsIgnoreBoardEventsAndSessionRequests",
     From::kSetting,
     {event(0), event(1), event(2), event(3), event(4), event(5), event(6), event(7), event(8), event(9), event(10),
      event(11), request(11), request(12), request(13), request(15), request(21)},
     {},
     false,
     After::kSetting,
     ""},
    // ---- board state ----
    {"StopLeavesTheBoard", From::kBoard, {request(11)}, kLeaveBoard, false, After::kConnect, "L connect2", true},
    {"LogoutLeavesTheBoard", From::kBoard, {request(13)}, kLeaveBoard, false, After::kConnect, "L connect2", true},
    {"BackLeavesTheBoard", From::kBoard, {request(17)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"ConnectFailLeavesTheBoard", From::kBoard, {event(3)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"AuthenticationFailLeavesTheBoard", From::kBoard, {event(4)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"FinishedLeavesTheBoard", From::kBoard, {event(5)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"SessionErrorLeavesTheBoard", From::kBoard, {event(7)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"MaxParticipantLeavesTheBoard", From::kBoard, {event(8)}, kLeaveBoard, false, After::kConnect, "L connect2"},
    {"ConfigUpdatedRefreshesTheBoardMenus", From::kBoard, {event(6)}, {"board1 4"}, true, After::kBoard, ""},
    {"TwoVideoDelaysShowOneDialog", From::kBoard, {event(9), event(9)}, {"board1 9"}, true, After::kBoard, ""},
    {"OpenFileOnTheBoardCarriesThePath",
     From::kBoard,
     {kOpenFile},
     {std::string("board1 19 ") + kPath},
     true,
     After::kBoard,
     ""},
    {"WarningsIncompatibilitiesAndASecondStartNeverReachTheBoard",
     From::kBoard,
     {event(1), event(2), event(10), event(11), event(12), request(10), request(12), request(15), request(21)},
     {},
     true,
     After::kBoard,
     ""},
};

// googletest finds this by the type of its argument, so it must stay in the same namespace as Row.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class SceneFlowTest : public qztest::SceneControllerFixture, public ::testing::WithParamInterface<Row> {
 protected:
  // Drives a new flow to the starting point through the real model and control unit. An answer of
  // 209 stops at the version warning, while 200 goes on to the board.
  void reach(From from) {
    start();
    switch (from) {
      case From::kConnect:
        break;
      case From::kConnecting:
        startConnecting();
        break;
      case From::kWarned:
        ASSERT_TRUE(connectWithAnswer(209));
        break;
      case From::kSetting:
        request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
        settle();
        break;
      case From::kBoard:
        ASSERT_TRUE(connectWithAnswer(200));
        break;
    }
    // Discards what the way here recorded, so a row's journal holds only the effects of its own
    // actions. The screen counters go on, which is why a way back makes connect2.
    screens_->take();
  }

  void perform(const Action& action) {
    switch (action.kind) {
      case Action::kRequest:
        request(action.code);
        break;
      case Action::kEvent:
        event(action.code);
        break;
      case Action::kOpenFile:
        // Opening a file is no request or event; it goes straight to the controller, and the
        // action's code is unused.
        controller_->receiveOpenFile(kPath);
        break;
    }
  }
};

// The result is compared by address with the current state, so each state has to be one lasting
// object.
qz_client_ui::QZUISceneControllerState* stateOf(After after) {
  switch (after) {
    case After::kConnect:
      return connectState();
    case After::kSetting:
      return settingState();
    default:
      return boardState();
  }
}

TEST_P(SceneFlowTest, Row) {
  const Row& row = GetParam();
  // A failed ASSERT inside reach returns only from reach. This wrapper ends the test as well, so
  // that no row runs from the wrong screen.
  ASSERT_NO_FATAL_FAILURE(reach(row.from));
  const std::string before = runningScene();

  for (const Action& action : row.actions) perform(action);
  // Has to come before settle, which lets the slide finish and leaves no change pending.
  EXPECT_EQ(nextScene(), row.next);
  settle();

  EXPECT_EQ(screens_->take(), row.journal);
  EXPECT_EQ(state(), stateOf(row.state));
  // Without a scene change the same screen must still be running; with one, it must be the screen
  // made last. For "L connect2" that is connect2.
  EXPECT_EQ(runningScene(), std::string(row.next).empty() ? before : screens_->latest()->getName());
  if (row.nodes) {
    EXPECT_TRUE(holdsNodes());
  } else {
    EXPECT_TRUE(holdsNoNode());
  }
  const cocos2d::Size design = designSize();
  // Only the board uses the wide design frame. The height is 1536 in both cases, so the shape goes
  // from 4:3 (2048) to nearly 16:9 (2730), and leaving the board must restore the narrow one.
  EXPECT_EQ(design.width, row.state == After::kBoard ? 2730.0f : 2048.0f);
  EXPECT_EQ(design.height, 1536.0f);
  if (row.stopsSession) {
    EXPECT_TRUE(waitForIdle());
  }
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(States, SceneFlowTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// ---- Flows over several visits ----

using SceneFlowVisitTest = qztest::SceneControllerFixture;

TEST_F(SceneFlowVisitTest, TheVideoDelayDialogShowsAgainOnTheNextVisit) {
  start();
  ASSERT_TRUE(connectWithAnswer(200));
  event(qz_client_ui::E_QZUI_KRT_EVENT_VIDEO_DELAYED);
  event(qz_client_ui::E_QZUI_KRT_EVENT_VIDEO_DELAYED);
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT);
  settle();
  // The logout takes the control unit some time to finish; the second attempt should start from
  // idle.
  ASSERT_TRUE(waitForIdle());
  ASSERT_TRUE(connectWithAnswer(200));
  event(qz_client_ui::E_QZUI_KRT_EVENT_VIDEO_DELAYED);
  event(qz_client_ui::E_QZUI_KRT_EVENT_VIDEO_DELAYED);

  Lines delays;
  for (const std::string& line : screens_->take()) {
    // Keeps lines ending in a space and a 9. The space matters: "board1 19" ends in 19 and is left
    // out. The size check keeps the subtraction from wrapping below zero on a very short line.
    if (line.size() > 2 && line.compare(line.size() - 2, 2, " 9") == 0) delays.push_back(line);
  }
  // Four delay events give two dialogs, one for each visit, so the mark that a dialog was shown
  // must not outlive its board.
  EXPECT_EQ(delays, (Lines{"board1 9", "board2 9"}));
}

// Unlike the table row for event 0, the success here comes from the engine's own answer and
// travels through the control unit and the model; the journal must be the same.
TEST_F(SceneFlowVisitTest, ASuccessfulConnectionGoesToTheBoardWithTheNodesAndTheDesignFrame) {
  start();
  screens_->take();
  ASSERT_TRUE(connectWithAnswer(200));
  EXPECT_EQ(screens_->take(), (Lines{"connect1 18", "connect1 15", "connect1 17", "+board1", "status bar off"}));
  EXPECT_EQ(runningScene(), "board1");
  EXPECT_TRUE(screens_->latest()->showsNodes());
  EXPECT_TRUE(casting());
  EXPECT_EQ(designSize().width, 2730.0f);
}

TEST_F(SceneFlowVisitTest, TheBoardHandsItsTimeLimitToTheControlUnit) {
  start();
  ASSERT_TRUE(connectWithAnswer(200));
  // The successful connection has already been counted, so the retries are measured from this
  // number.
  const size_t connects = qzstandin::connectTimes().size();
  // Set before the session is lost, so that the very first retry is already refused.
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010)});

  // The session is lost; within the board screen's 10 s the control unit keeps retrying
  // every second, where a limit of 0 would give up at the first retry.
  qzstandin::raise(qzstandin::notification(QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 500));
  // Three more attempts, at one a second, fit well inside the 10 s limit. The first alone would
  // not be enough, as a limit of 0 also gets that far.
  ASSERT_TRUE(runUntil([&] { return qzstandin::connectTimes().size() >= connects + 3; }));
  EXPECT_EQ(qz_client::QZCCUQZControl::getInstance()->getConnectionState(), qz_client::QZCCU_STATE_RECONNECTING);
  EXPECT_EQ(state(), boardState());
}

TEST_F(SceneFlowVisitTest, TheStatusBarComesBackATenthOfASecondAfterTheConnectScreen) {
  start();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
  settle();
  // Empties the journal, so that has() below cannot find a status bar line from before the way
  // back.
  screens_->take();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK);
  step(0.05f);
  EXPECT_FALSE(screens_->has("status bar on"));
  // 0.05 s was too early; this step brings the total to 0.15 s, past the tenth of a second.
  step(0.1f);
  EXPECT_TRUE(screens_->has("status bar on"));
}

}  // namespace
