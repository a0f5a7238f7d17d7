// Whole casts end to end: the engine streams from the board simulator through its public calls,
// with commands both ways, socket rotation, cast end and switch, and the engine's loss.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client_common/qzccm_client.h"
#include "tests/e2e/EngineSession.h"
#include "tests/support/TestSupport.h"

namespace {

using qze2e::EngineRecord;
using std::chrono::milliseconds;

// The session belongs to one test, but EngineRecord is a single instance shared by all of them, so
// SetUp empties it; otherwise notifications and frames of an earlier test would satisfy this one's
// waits. The simulator exists only after startCast, which therefore comes before anything that
// uses session_.sim().
class EngineCastTest : public ::testing::Test {
 protected:
  void SetUp() override { EngineRecord::instance().clear(); }

  // A cast at `framesPerSecond` with play delay 0.
  static boardsim::BoardSimConfig castConfig(uint32_t framesPerSecond = 30) {
    boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
    config.video.frameRate = framesPerSecond;
    config.playDelayMs = 0;
    config.frameSource = qze2e::syntheticFrames();
    return config;
  }

  // The simulator has to be up before the engine connects to it. Returns once the start is
  // notified, so callers can send commands straight away. A failed ASSERT leaves only this
  // function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void startCast(const boardsim::BoardSimConfig& config) {
    std::string error;
    ASSERT_TRUE(session_.startSim(config, error)) << error;
    ASSERT_EQ(session_.connect(), 0);
    ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_STARTED, 1, milliseconds(10000)));
  }

  // Sends `count` numbered commands `gap` apart; returns them.
  std::vector<std::string> sendCommands(int count, milliseconds gap) {
    std::vector<std::string> sent;
    for (int i = 0; i < count; ++i) {
      // The number makes each text unique, {"e2e":0}, {"e2e":1} and so on, so comparing whole
      // lists shows a lost, repeated or reordered command.
      sent.push_back("{\"e2e\":" + std::to_string(i) + "}");
      EXPECT_EQ(session_.sendCommand(sent.back()), 0);
      std::this_thread::sleep_for(gap);
    }
    return sent;
  }

  std::vector<std::string> commandsAtSim() {
    std::vector<std::string> texts;
    for (const boardsim::CommandRecord& command : session_.sim()->commands()) texts.push_back(command.text);
    return texts;
  }

  static size_t count(int status) { return EngineRecord::instance().countNotifications(status); }

  qze2e::EngineSession session_;
};

TEST_F(EngineCastTest, FullCastPushesEveryFrameOnceWithCommandsBothWays) {
  ASSERT_NO_FATAL_FAILURE(startCast(castConfig(30)));
  std::vector<std::string> fromBoard;
  for (int i = 0; i < 10; ++i) {
    fromBoard.push_back("{\"board\":" + std::to_string(i) + "}");
    // The client reports the start once the download's answer is in, which the simulator sends
    // just before it takes the connection as its download: the first send may come too early.
    ASSERT_TRUE(qztest::waitUntil([&] { return session_.sim()->sendExtensionCommand(fromBoard.back()); }));
  }
  // Forty commands 100 ms apart take about 4 s, in which 30 frames a second make the 120 frames
  // awaited next.
  const std::vector<std::string> sent = sendCommands(40, milliseconds(100));
  ASSERT_TRUE(EngineRecord::instance().waitForFrames(120, milliseconds(10000)));
  EXPECT_TRUE(qztest::waitUntil([&] { return commandsAtSim().size() >= sent.size(); }));
  EXPECT_TRUE(EngineRecord::instance().waitForCommands(fromBoard.size(), milliseconds(5000)));

  const std::vector<qze2e::PushedFrame> frames = EngineRecord::instance().frames();
  EXPECT_EQ(frames.front().sequenceNo, 1);
  EXPECT_EQ(frames.front().frameType, 0);  // an I-frame first
  EXPECT_EQ(qze2e::sequenceBreak(frames), "");
  // The wait above only asks for enough commands; this equality also rules out repeats and a
  // changed order.
  EXPECT_EQ(commandsAtSim(), sent);
  EXPECT_EQ(EngineRecord::instance().commands(), fromBoard);
  const std::vector<qze2e::Notification> seen = EngineRecord::instance().notifications();
  EXPECT_EQ(count(QZ_CAST_NOTIFY_STATUS_STARTED), 1u);
  for (const qze2e::Notification& n : seen) {
    if (n.status == QZ_CAST_NOTIFY_STATUS_STARTED) {
      EXPECT_EQ(n.castId, session_.sim()->config().castId);
    }
    // A range check over the error and warning statuses: it depends on the numeric order of these
    // constants.
    EXPECT_FALSE(n.status >= QZ_CAST_NOTIFY_SERVER_CONNECT_ERR && n.status <= QZ_CAST_NOTIFY_SYSTEM_WARN)
        << n.status << " " << n.result;
  }
}

// The first cycle uses the cast that startCast began; the other nine reconnect to the same
// simulator. Each sends its command with no pause after the start notification, the earliest
// moment an application could.
TEST_F(EngineCastTest, ACommandSentAtTheStartNotificationReachesTheBoard) {
  ASSERT_NO_FATAL_FAILURE(startCast(castConfig(30)));
  for (int cycle = 0; cycle < 10; ++cycle) {
    SCOPED_TRACE(cycle);
    if (cycle > 0) {
      ASSERT_EQ(session_.disconnect(), 0);
      // Without this the previous cycle's start notification would satisfy the wait below at once,
      // and the command would go out before the new cast has started.
      EngineRecord::instance().clear();
      ASSERT_EQ(session_.connect(), 0);
      ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_STARTED, 1, milliseconds(10000)));
    }
    const std::string command = "{\"first\":" + std::to_string(cycle) + "}";
    ASSERT_EQ(session_.sendCommand(command), 0);
    EXPECT_TRUE(qztest::waitUntil(
        [&] {
          std::vector<std::string> texts = commandsAtSim();
          // The simulator stays the same through all cycles and may still list their commands, so
          // only the newest is compared.
          return !texts.empty() && texts.back() == command;
        },
        milliseconds(3000)));
  }
}

TEST_F(EngineCastTest, RotationEverySecondLosesRepeatsNoFrameOrCommand) {
  boardsim::BoardSimConfig config = castConfig(30);
  // One-second spans in both directions make the engine replace its download and upload
  // connections again and again while frames and commands flow.
  config.downRequestSpanSec = 1;
  config.downSessionContinueSec = 1;
  config.upRequestSpanSec = 1;
  config.upSessionContinueSec = 1;
  ASSERT_NO_FATAL_FAILURE(startCast(config));
  const std::vector<std::string> sent = sendCommands(150, milliseconds(30));  // 4.5 s
  EXPECT_TRUE(qztest::waitUntil([&] { return commandsAtSim().size() >= sent.size(); }));
  EXPECT_EQ(commandsAtSim(), sent);
  EXPECT_EQ(qze2e::sequenceBreak(EngineRecord::instance().frames()), "");
  // 4.5 s at 30 frames a second would be 135 frames; 110 leaves room for a slow start.
  // Completeness is checked by sequenceBreak, not by this count.
  EXPECT_GE(EngineRecord::instance().frameCount(), 110u);
  // The first connection and at least three replacements in 4.5 s, which proves that rotation
  // really took place in each direction.
  EXPECT_GE(qze2e::connectionCount(*session_.sim(), boardsim::kDownload), 4u);
  EXPECT_GE(qze2e::connectionCount(*session_.sim(), boardsim::kUpload), 4u);
  EXPECT_EQ(count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0u);
}

TEST_F(EngineCastTest, SimulatorKilledMidCastGivesOneEngineConnectError) {
  ASSERT_NO_FATAL_FAILURE(startCast(castConfig(30)));
  // About a second of video first, so that the loss hits a running stream and not the bring-up.
  ASSERT_TRUE(EngineRecord::instance().waitForFrames(30, milliseconds(5000)));
  session_.stopSim();
  ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, 1, milliseconds(8000)));
  std::this_thread::sleep_for(milliseconds(2500));  // past another judgement time
  EXPECT_EQ(count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 1u);
  // With the engine connection lost, a command is refused with -12 instead of being accepted with
  // 0.
  EXPECT_EQ(session_.sendCommand("after the loss"), -12);
}

TEST_F(EngineCastTest, CastEndIsReportedOnceAndTheNextSessionCastsAgain) {
  boardsim::BoardSimConfig config = castConfig(30);
  config.engineFaults.castEndAfterMs = 1500;
  ASSERT_NO_FATAL_FAILURE(startCast(config));
  ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_FINISHED, 1, milliseconds(8000)));
  // The cast ends after 1.5 s, about 45 frames at this rate, so 30 is a cautious lower bound.
  EXPECT_GE(EngineRecord::instance().frameCount(), 30u);
  EXPECT_EQ(qze2e::sequenceBreak(EngineRecord::instance().frames()), "");
  EXPECT_EQ(session_.sendCommand("after the end"), -12);
  // Time for a second end notification, or a connect error following the end, to turn up before
  // both are counted.
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(count(QZ_CAST_NOTIFY_STATUS_FINISHED), 1u);
  EXPECT_EQ(count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0u);

  // The ended cast still has to be disconnected before the next connect. The record is cleared in
  // between, so that the waits and the frame numbering below see the new cast alone.
  ASSERT_EQ(session_.disconnect(), 0);
  EngineRecord::instance().clear();
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_STARTED, 1, milliseconds(10000)));
  EXPECT_TRUE(EngineRecord::instance().waitForFrames(30, milliseconds(5000)));
  EXPECT_EQ(EngineRecord::instance().frames().front().frameType, 0);
  EXPECT_EQ(qze2e::sequenceBreak(EngineRecord::instance().frames()), "");
  EXPECT_EQ(session_.sendCommand("in the next cast"), 0);
}

TEST_F(EngineCastTest, CastSwitchStartsTheNewCastAndStreamsFromIt) {
  boardsim::BoardSimConfig config = castConfig(30);
  config.engineFaults.castSwitchAfterMs = 1500;
  ASSERT_NO_FATAL_FAILURE(startCast(config));
  // The first cast's start is still in the record, so the new cast's start is the second one.
  ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_STARTED, 2, milliseconds(10000)));
  // Frames of the first cast are already counted, so only growth beyond this number shows that the
  // new cast streams.
  const size_t framesAtSwitch = EngineRecord::instance().frameCount();
  EXPECT_TRUE(EngineRecord::instance().waitForFrames(framesAtSwitch + 30, milliseconds(5000)));
  const std::vector<std::string> sent = sendCommands(5, milliseconds(20));
  std::vector<std::string> atSwitchEngine;
  // The lambda runs once per poll, so the list is rebuilt each time; otherwise the same commands
  // would pile up. Only texts that begin with the prefix used by sendCommands are kept, and
  // anything else the simulator has recorded is passed over.
  EXPECT_TRUE(qztest::waitUntil([&] {
    atSwitchEngine.clear();
    for (const std::string& text : commandsAtSim()) {
      if (text.rfind("{\"e2e\":", 0) == 0) atSwitchEngine.push_back(text);
    }
    return atSwitchEngine.size() >= sent.size();
  }));
  EXPECT_EQ(atSwitchEngine, sent);
  EXPECT_EQ(count(QZ_CAST_NOTIFY_STATUS_SWITCHING), 1u);
  EXPECT_EQ(EngineRecord::instance().notifications().back().status == QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, false);
  // Later starts overwrite earlier ones, which leaves the cast that was started last.
  std::string lastCast;
  for (const qze2e::Notification& n : EngineRecord::instance().notifications()) {
    if (n.status == QZ_CAST_NOTIFY_STATUS_STARTED) lastCast = n.castId;
  }
  EXPECT_EQ(lastCast, config.switchCastId);
}

}  // namespace
