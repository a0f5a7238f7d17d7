// The board lost while its screen shows: the engine drops its connections, refuses them, or
// drops them while the session server fails; what the user sees, from a picture back at once to
// the connect screen after the 10 s retry limit, and a new Connect once the board is back.
#include <string>
#include <vector>

#include "tests/e2e/BoardFlowTest.h"

namespace qze2e {
namespace {

using boardsim::EngineOutage;
using boardsim::SessionOutage;
using std::chrono::seconds;

constexpr const char* kReconnectionStart = "[Connect] Reconnection start";
constexpr const char* kReconnectionTimeOut = "[Connect] Reconnection time out";
constexpr const char* kConnectionSuccess = "[Connect] Connection success";
constexpr const char* kEngineConnectError = "QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR";
constexpr const char* kSessionEnded = "QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE";
constexpr const char* kFrameLine = "[Frame] FrameType=";
constexpr int kRetryLimitMs = 10000;  // the board screen's network limit
// About a second, with room for a loaded machine: the drop noticed, a new session, a frame.
constexpr int kPictureBackMs = 2500;
// From the session's end seen in the log to the connect screen on display: its slide takes 0.2 s,
// the rest is room for a loaded machine, still far less than the retry limit.
constexpr int kScreenChangeMs = 3000;

enum class Outcome {
  kBoardStays,     // reconnected: the picture comes back and the board takes strokes again
  kEndsAtOnce,     // the engine refuses while reconnecting: the session ends without a retry
  kEndsAtTheLimit  // the session server fails: a retry a second until the limit, then the end
};

struct Loss {
  const char* name;
  SessionOutage session;
  EngineOutage engine;
  Outcome outcome;
};

std::string lossName(const ::testing::TestParamInfo<Loss>& info) { return info.param.name; }
void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class ClientBoardLossTest : public BoardFlowTest, public ::testing::WithParamInterface<Loss> {
 protected:
  // A stroke of the chosen tool across the middle of the picture, by the mouse.
  void drawStroke() {
    const DesignRect picture = boardScreen::betweenPanels();
    std::vector<WindowPoint> path;
    for (int step = 0; step <= 8; ++step)
      path.push_back(board().toWindow(picture.x + picture.width * (0.3f + 0.3f * step / 8), picture.centreY()));
    ASSERT_FALSE(drag(path, std::chrono::milliseconds(30)).empty());
  }

  // The board acknowledges each stroke it drew: one acknowledgement more than `before`.
  bool waitForStrokeOnBoard(size_t before) { return simulator().waitForEvents("board-lfb", before + 1, seconds(10)); }

  // Polls the X server (not screenshots, slow on a loaded machine) until the connect screen's
  // grey shows where waitForConnectScreen looks for it.
  bool connectScreenWithin(int limitMs) {
    const std::vector<int64_t> greyAt = whenPointsPass([] {}, {connectCanvas().toWindow(300, 700)},
                                                       [](const Rgb& colour) {
                                                         return near(colour, {0x4C, 0x4C, 0x4C});
                                                       },
                                                       std::chrono::milliseconds(limitMs));
    return greyAt.front() >= 0;
  }

  // The connect screen's status line, across its whole width: only canvas grey, no text.
  void expectNoStatusLine() {
    std::optional<qztest::Screenshot> shot = screenshot("connect-screen-status");
    ASSERT_TRUE(shot.has_value());
    const float y = 1536 - connectScreen::statusLineYFromBottom();
    const DesignRect line = {connectScreen::statusLineX() - 900, y - 25, 1800, 50};
    const int text = countPixels(*shot, connectCanvas(), line, [](const Rgb& colour) {
      return !near(colour, {0x4C, 0x4C, 0x4C});
    });
    EXPECT_EQ(text, 0) << "the connect screen shows a status line";
  }

  void expectRetriesUntilTheLimit(const std::string& log) {
    const std::vector<int64_t> starts = logClocksOf(log, kReconnectionStart);
    const std::vector<int64_t> end = logClocksOf(log, kReconnectionTimeOut);
    ASSERT_EQ(end.size(), 1u) << log;
    ASSERT_GE(starts.size(), 2u) << log;
    // A retry waits a second; the limit counts from the first attempt.
    EXPECT_GE(starts.size(), 7u);
    EXPECT_LE(starts.size(), 11u);
    for (size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], 950) << "retry " << i;
      EXPECT_LE(starts[i] - starts[i - 1], 2500) << "retry " << i;
    }
    EXPECT_GE(end.front() - starts.front(), kRetryLimitMs);
    EXPECT_LE(end.front() - starts.front(), kRetryLimitMs + 3000);
  }
};

TEST_P(ClientBoardLossTest, WhatTheUserSeesAndAConnectOnceTheBoardIsBack) {
  const Loss& loss = GetParam();
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  const size_t strokesBefore = simulator().countEvents("board-lfb");

  std::string error;
  ASSERT_TRUE(simulator().setSessionOutage(loss.session, error)) << error;
  const int64_t lostAt = clockMs();  // the log's clock
  simulator().setEngineOutage(loss.engine);
  ASSERT_TRUE(waitForLog(kReconnectionStart, 1, seconds(10))) << "no reconnection";

  if (loss.outcome == Outcome::kBoardStays) {
    ASSERT_TRUE(waitForLog(kConnectionSuccess, 2, seconds(5))) << "no reconnection";
    ASSERT_TRUE(waitForLog(kFrameLine, logCount(kFrameLine) + 1, seconds(5))) << "no frame after the reconnection";
    const std::string log = logText();
    const std::string after = log.substr(log.rfind(kConnectionSuccess));
    const std::vector<int64_t> frames = logClocksOf(after, kFrameLine);
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(frames.front() - lostAt, kPictureBackMs)
        << "the picture came back after " << frames.front() - lostAt << " ms";
    EXPECT_TRUE(waitForLivePicture()) << "the picture does not move";
    EXPECT_TRUE(waitForBoardScreen(seconds(2))) << "the board screen went away";
    ASSERT_NO_FATAL_FAILURE(drawStroke());
    EXPECT_TRUE(waitForStrokeOnBoard(strokesBefore)) << "the board did not get the stroke";
    EXPECT_EQ(logCount(kReconnectionStart), 1u);
    return;
  }

  // The engine's time sync gives up after its silence limit; the retry limit is as long.
  ASSERT_TRUE(waitForLog(kSessionEnded, 1, seconds(25))) << "the session does not end";
  EXPECT_TRUE(connectScreenWithin(kScreenChangeMs)) << "the board screen stays after the session's end";
  ASSERT_TRUE(waitForConnectScreen()) << "no connect screen";
  ASSERT_NO_FATAL_FAILURE(expectNoStatusLine());
  const std::string reconnecting = logFromLineOf(logText(), kReconnectionStart);
  if (loss.outcome == Outcome::kEndsAtOnce) {
    EXPECT_EQ(logClocksOf(reconnecting, kEngineConnectError).size(), 1u) << reconnecting;
    EXPECT_EQ(logCount(kReconnectionStart), 1u) << reconnecting;
    EXPECT_EQ(reconnecting.find(kReconnectionTimeOut), std::string::npos) << reconnecting;
  } else {
    ASSERT_NO_FATAL_FAILURE(expectRetriesUntilTheLimit(reconnecting));
  }

  simulator().setEngineOutage(EngineOutage::kNone);
  ASSERT_TRUE(simulator().setSessionOutage(SessionOutage::kNone, error)) << error;
  ASSERT_NO_FATAL_FAILURE(enterAgain());
  EXPECT_TRUE(waitForBoardScreen()) << "no board screen";
  EXPECT_TRUE(waitForLivePicture()) << "the board's picture does not move";
}

const Loss kLosses[] = {
    {"EngineDropsItsConnections", SessionOutage::kNone, EngineOutage::kDropAll, Outcome::kBoardStays},
    {"EngineRefusesFromThenOn", SessionOutage::kNone, EngineOutage::kRefuseAll, Outcome::kEndsAtOnce},
    {"EngineDropsAndSessionPortCloses", SessionOutage::kClosedPort, EngineOutage::kDropAll, Outcome::kEndsAtTheLimit},
    {"EngineDropsAndSessionAnswers500", SessionOutage::kAnswer500, EngineOutage::kDropAll, Outcome::kEndsAtTheLimit},
};

INSTANTIATE_TEST_SUITE_P(Losses, ClientBoardLossTest, ::testing::ValuesIn(kLosses), lossName);

}  // namespace
}  // namespace qze2e
