// The board's clock stepped in the middle of a cast: the next time-sync sequence takes the new
// offset without reading the step as drift, so the video goes on being pushed without a stall.
// Runs in real time through two 30 s time-sync spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "client_common/qzccm_client.h"
#include "tests/e2e/EngineSession.h"

namespace {

using qze2e::EngineRecord;
using std::chrono::milliseconds;

constexpr int kFramesPerSecond = 30;
constexpr int kIdrIntervalFrames = 10;
constexpr milliseconds kClockStep(400);
constexpr milliseconds kFramePeriod(1000 / kFramesPerSecond);
constexpr milliseconds kIdrInterval(1000 * kIdrIntervalFrames / kFramesPerSecond);
// The longest the engine leaves the picture unchanged. Frames stamped after the step are played
// that much later, once. When the next sequence takes the new offset, the frames queued under the
// old one still go first, those behind them are late by then and the player skips to the next
// I-frame: less than one I-frame interval (a third of a second here, so that skip stays shorter
// than the step's own gap). A stall on a misread offset lasts seconds.
constexpr milliseconds kLongestExpectedGap = std::max(kClockStep + kFramePeriod, kIdrInterval);
// What a loaded machine adds: the player thread and the simulator's sender wake late, and a frame
// made late by that also sends the player on to the next I-frame.
constexpr milliseconds kSchedulingAllowance(500);

// The longest time between two pushed frames.
milliseconds longestGap(const std::vector<qze2e::PushedFrame>& frames) {
  milliseconds longest{0};
  for (size_t i = 1; i < frames.size(); ++i) {
    longest = std::max(longest, std::chrono::duration_cast<milliseconds>(frames[i].pushedAt - frames[i - 1].pushedAt));
  }
  return longest;
}

// Empty when every break in the numbering resumes at an I-frame; else the first that does not.
std::string breakWithoutIFrame(const std::vector<qze2e::PushedFrame>& frames) {
  constexpr int32_t kPushedIFrame = 0;
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].sequenceNo != frames[i - 1].sequenceNo + 1 && frames[i].frameType != kPushedIFrame) {
      return "frame " + std::to_string(frames[i].sequenceNo) + " after " + std::to_string(frames[i - 1].sequenceNo);
    }
  }
  return {};
}

TEST(EngineClockStepTest, AClockStepMidCastKeepsTheFramesComing) {
  EngineRecord::instance().clear();
  qze2e::EngineSession session;
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  config.video.frameRate = kFramesPerSecond;
  config.frameSource = qze2e::syntheticFrames(kIdrIntervalFrames);
  config.playDelayMs = 150;
  config.timeSyncCount = 3;
  config.timeSyncSpanSec = 30;
  config.engineFaults.clockStepAfterMs = 5000;
  config.engineFaults.clockStepMs = static_cast<int>(kClockStep.count());
  std::string error;
  ASSERT_TRUE(session.startSim(config, error)) << error;
  ASSERT_EQ(session.connect(), 0);
  ASSERT_TRUE(EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_STATUS_STARTED, 1, milliseconds(10000)));
  ASSERT_TRUE(session.sim()->waitForEvents("clock-step", 1, milliseconds(10000)));
  // The sequence after the step: the first one's three requests, then its own three.
  ASSERT_TRUE(session.sim()->waitForEvents("time-sync-request", 6, milliseconds(45000)));
  const size_t atSecondSequence = EngineRecord::instance().frameCount();
  // Thirty seconds of frames after it; a stall would leave them missing.
  EXPECT_TRUE(
      EngineRecord::instance().waitForFrames(atSecondSequence + 30 * kFramesPerSecond * 9 / 10, milliseconds(40000)));
  const std::vector<qze2e::PushedFrame> frames = EngineRecord::instance().frames();
  ASSERT_GT(frames.size(), size_t(kFramesPerSecond));
  const std::vector<qze2e::PushedFrame> afterStart(frames.begin() + kFramesPerSecond, frames.end());
  EXPECT_LE(longestGap(afterStart), kLongestExpectedGap + kSchedulingAllowance);
  EXPECT_EQ(breakWithoutIFrame(frames), "");
  EXPECT_EQ(EngineRecord::instance().countNotifications(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0u);
  EXPECT_EQ(session.disconnect(), 0);
}

}  // namespace
