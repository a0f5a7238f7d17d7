// Sessions ended at every stage of the bring-up and of a cast leave no thread, no socket and no
// memory behind (the sanitizer stages check the memory), and each one ends promptly.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "client_common/qzccm_client.h"
#include "tests/e2e/EngineSession.h"
#include "tests/support/TestSupport.h"

namespace {

using qze2e::EngineRecord;
using std::chrono::milliseconds;

// A stage of the session: the simulator set up to hold it there, and the wait until it is reached.
struct Stage {
  const char* name;
  std::function<void(boardsim::BoardSimConfig&)> configure;
  // `cycle` counts from 0 within a stage. The simulator runs through all four cycles, so its
  // events and connections add up: cycle 2 waits for the third session request.
  std::function<bool(const boardsim::BoardSim&, size_t cycle)> reached;
};

bool eventsReached(const boardsim::BoardSim& sim, const char* kind, size_t count) {
  return sim.waitForEvents(kind, count, milliseconds(10000));
}

bool downloadsReached(const boardsim::BoardSim& sim, size_t count) {
  return qztest::waitUntil([&] { return qze2e::connectionCount(sim, boardsim::kDownload) >= count; },
                           milliseconds(10000));
}

// Five stages of four cycles each make the twenty sessions.
TEST(EngineCycleTest, TwentySessionsEndedAtEveryStageLeaveNothingBehind) {
  qze2e::EngineSession session;
  // Taken with the session object already built but no simulator running, the same state as at the
  // final comparison.
  const int descriptors = qze2e::openDescriptorCount();
  const int threads = qze2e::threadCount();
  const Stage stages[] = {
      {"during the session answer wait", [](boardsim::BoardSimConfig& c) { c.sessionFaults.answerDelayMs = 1000; },
       [](const boardsim::BoardSim& sim, size_t cycle) { return eventsReached(sim, "session-request", cycle + 1); }},
      {"during time sync", [](boardsim::BoardSimConfig& c) { c.engineFaults.withholdTimeSyncAnswer = true; },
       [](const boardsim::BoardSim& sim, size_t cycle) { return eventsReached(sim, "time-sync-request", cycle + 1); }},
      {"between upload-ready and download-ready",
       [](boardsim::BoardSimConfig& c) { c.engineFaults.withholdResponseHeader = boardsim::kDownload; },
       [](const boardsim::BoardSim& sim, size_t cycle) { return downloadsReached(sim, cycle + 1); }},
      {"in the middle of a rotation",
       [](boardsim::BoardSimConfig& c) {
         c.downRequestSpanSec = 1;
         c.downSessionContinueSec = 1;
         c.upRequestSpanSec = 1;
         c.upSessionContinueSec = 1;
       },
       [](const boardsim::BoardSim& sim, size_t cycle) { return downloadsReached(sim, 2 * cycle + 2); }},
      {"while streaming", [](boardsim::BoardSimConfig&) {},
       [](const boardsim::BoardSim&, size_t cycle) {
         // The record is cleared before each connect, so this count does not add up over cycles.
         // It grows through 10, 15, 20 and 25 to end the sessions at different points of the
         // stream.
         return EngineRecord::instance().waitForFrames(10 + 5 * cycle, milliseconds(10000));
       }},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
    config.frameSource = qze2e::syntheticFrames();
    config.playDelayMs = 0;
    // Runs after the common settings, so a stage can override them, and before startSim, which
    // takes the finished configuration.
    stage.configure(config);
    std::string error;
    ASSERT_TRUE(session.startSim(config, error)) << error;
    for (size_t cycle = 0; cycle < 4; ++cycle) {
      SCOPED_TRACE(cycle);
      EngineRecord::instance().clear();
      ASSERT_EQ(session.connect(), 0);
      ASSERT_TRUE(stage.reached(*session.sim(), cycle));
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(session.disconnect(), 0);
      // Disconnecting has to break off whatever the stage is holding back, not sit it out.
      EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3000));
      EXPECT_EQ(EngineRecord::instance().countNotifications(QZ_CAST_NOTIFY_SYSTEM_ERR), 0u);
    }
    // The next stage counts from cycle 0 again, so it needs a simulator whose events and
    // connections start over.
    session.stopSim();
  }
  // Polled, because threads and sockets may take a moment to go after the last stop.
  EXPECT_TRUE(qztest::waitUntil([&] { return qze2e::threadCount() == threads; })) << qze2e::threadCount();
  EXPECT_TRUE(qztest::waitUntil([&] { return qze2e::openDescriptorCount() == descriptors; }))
      << qze2e::openDescriptorCount() << " open, " << descriptors << " before";
}

}  // namespace
