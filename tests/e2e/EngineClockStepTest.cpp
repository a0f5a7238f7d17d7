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

// The longest time between two pushed frames.
milliseconds longestGap(const std::vector<qze2e::PushedFrame>& frames) {
  milliseconds longest{0};
  for (size_t i = 1; i < frames.size(); ++i) {
    longest = std::max(longest, std::chrono::duration_cast<milliseconds>(frames[i].pushedAt - frames[i - 1].pushedAt));
  }
  return longest;
}

TEST(EngineClockStepTest, AClockStepMidCastKeepsTheFramesComing) {
  EngineRecord::instance().clear();
  qze2e::EngineSession session;
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  config.video.frameRate = kFramesPerSecond;
  config.frameSource = qze2e::syntheticFrames();
  config.playDelayMs = 150;
  config.timeSyncCount = 3;
  config.timeSyncSpanSec = 30;
  config.engineFaults.clockStepAfterMs = 5000;
  config.engineFaults.clockStepMs = 400;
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
  EXPECT_LE(longestGap(afterStart), milliseconds(1000));
  EXPECT_EQ(EngineRecord::instance().countNotifications(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0u);
  EXPECT_EQ(session.disconnect(), 0);
}

}  // namespace
