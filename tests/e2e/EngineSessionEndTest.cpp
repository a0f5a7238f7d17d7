// Sessions ended while the engine is in the middle of a step: an event thread still busy after
// the disconnect's wait, an old engine being deleted in a hanging rotation connect, a cast switch
// cut off before the new engine connects. The next session must be a session of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client_common/cm_engcomm.h"
#include "client_common/cm_env.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_result.h"
#include "client_common/cm_servercom.h"
#include "client_common/cm_threadutil.h"
#include "client_common/qzccm_client.h"
#include "tests/e2e/EngineSession.h"
#include "tests/support/TestSupport.h"

namespace {

using qze2e::EngineRecord;
using std::chrono::milliseconds;

size_t count(int status) { return EngineRecord::instance().countNotifications(status); }

bool waitFor(int status, size_t times = 1, milliseconds limit = milliseconds(15000)) {
  return EngineRecord::instance().waitForNotification(status, times, limit);
}

// The statuses notified from position `from` on, leaving out the one of each received frame.
std::vector<int> statusesFrom(size_t from) {
  std::vector<int> statuses;
  const std::vector<qze2e::Notification> seen = EngineRecord::instance().notifications();
  for (size_t i = from; i < seen.size(); ++i) {
    if (seen[i].status != QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED) statuses.push_back(seen[i].status);
  }
  return statuses;
}

std::string lastStartedCast() {
  std::string castId;
  for (const qze2e::Notification& seen : EngineRecord::instance().notifications()) {
    if (seen.status == QZ_CAST_NOTIFY_STATUS_STARTED) castId = seen.castId;
  }
  return castId;
}

class EngineSessionEndTest : public ::testing::Test {
 protected:
  void SetUp() override { EngineRecord::instance().clear(); }
  void TearDown() override { EngineRecord::instance().clear(); }

  void startSim(const boardsim::BoardSimConfig& config) {
    session_.stopSim();
    std::string error;
    ASSERT_TRUE(session_.startSim(config, error)) << error;
  }

  // A session against a healthy simulator that casts, switches once and takes a command.
  void expectAWholeSessionWithASwitch() {
    boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
    config.frameSource = qze2e::syntheticFrames();
    config.engineFaults.castSwitchAfterMs = 1000;
    ASSERT_NO_FATAL_FAILURE(startSim(config));
    const size_t before = EngineRecord::instance().notifications().size();
    ASSERT_EQ(session_.connect(), 0);
    ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_STATUS_STARTED, count(QZ_CAST_NOTIFY_STATUS_STARTED) + 2));
    EXPECT_EQ(statusesFrom(before),
              (std::vector<int>{QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START, QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED,
                                QZ_CAST_NOTIFY_STATUS_STARTED, QZ_CAST_NOTIFY_STATUS_SWITCHING,
                                QZ_CAST_NOTIFY_STATUS_STARTED}));
    EXPECT_EQ(lastStartedCast(), config.switchCastId);
    EXPECT_EQ(session_.sendCommand("after the switch"), 0);
    EXPECT_TRUE(qztest::waitUntil([&] { return session_.sim()->commands().size() == 1; }));
    EXPECT_EQ(session_.disconnect(), 0);
  }

  qze2e::EngineSession session_{10000};
};

// The server session as a peer that holds the first session request until the next session has
// made its server communicator, and then fails it.
struct HeldRequest {
  static std::atomic<int> calls;
  static std::atomic<bool> entered;
  static std::atomic<bool> released;
  static std::atomic<bool> staleDeleteDone;
  static std::thread::id firstThread;

  static int connectServer() {
    if (calls.fetch_add(1) == 0) {
      firstThread = std::this_thread::get_id();
      entered.store(true);
      qztest::waitUntil([] { return released.load(); }, milliseconds(20000));
      return CM_RESULT_CONNECT_ERROR;
    }
    // The next session: let the first one fail now, between this session's create and send.
    released.store(true);
    qztest::waitUntil([] { return staleDeleteDone.load(); }, milliseconds(5000));
    return cm_servercom_connect();
  }
  static int deleteServerCommunicator() {
    const int result = cm_servercom_delete();
    if (std::this_thread::get_id() == firstThread) staleDeleteDone.store(true);
    return result;
  }
  static void install() {
    CM_NetMgrPeers peers{};
    cm_servercom_fillPeers(&peers);
    cm_engcomm_fillPeers(&peers);
    peers.connectServer = connectServer;
    peers.deleteServerCommunicator = deleteServerCommunicator;
    cm_netmgr_setPeers(&peers);
  }
};
std::atomic<int> HeldRequest::calls{0};
std::atomic<bool> HeldRequest::entered{false};
std::atomic<bool> HeldRequest::released{false};
std::atomic<bool> HeldRequest::staleDeleteDone{false};
std::thread::id HeldRequest::firstThread;

TEST_F(EngineSessionEndTest, AnEventThreadStillBusyAfterTheDisconnectNeverReachesTheNextSession) {
  HeldRequest::install();
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  config.frameSource = qze2e::syntheticFrames();
  ASSERT_NO_FATAL_FAILURE(startSim(config));
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(qztest::waitUntil([] { return HeldRequest::entered.load(); }));
  EXPECT_EQ(session_.disconnect(), 0);  // gives the event thread up after its 5 s

  const size_t before = EngineRecord::instance().notifications().size();
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_STATUS_STARTED));
  EXPECT_TRUE(HeldRequest::staleDeleteDone.load()) << "the first session's handler ran on meanwhile";
  EXPECT_EQ(statusesFrom(before),
            (std::vector<int>{QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START, QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED,
                              QZ_CAST_NOTIFY_STATUS_STARTED}));
  EXPECT_EQ(session_.sendCommand("in the second session"), 0);
  EXPECT_TRUE(qztest::waitUntil([&] { return session_.sim()->commands().size() == 1; }));
  // The second session's own failure is still its first, and is reported.
  session_.stopSim();
  ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR));
  EXPECT_EQ(count(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR), 0u);
  EXPECT_EQ(session_.sendCommand("after the failure"), CM_RESULT_ERROR_STATE);
  EXPECT_EQ(session_.disconnect(), 0);
}

// The cast switch deletes the old engine while its download connection hangs in a rotation
// connect to an engine whose accept queue is full; the disconnect comes in the middle of it.
TEST_F(EngineSessionEndTest, ADisconnectWhileTheOldEngineIsDeletedInAHangingRotationEndsCleanly) {
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  config.frameSource = qze2e::syntheticFrames();
  config.downRequestSpanSec = 1;
  config.upRequestSpanSec = 1;
  config.engineFaults.fullAcceptQueueAfterMs = 300;
  config.engineFaults.castSwitchAfterMs = 1500;
  ASSERT_NO_FATAL_FAILURE(startSim(config));
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_STATUS_STARTED));
  ASSERT_TRUE(session_.sim()->waitForEvents("accept-queue-full", 1, milliseconds(5000)));
  ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_STATUS_SWITCHING, 1, milliseconds(20000)));
  // Into the deletion of the old engine, when it gets there soon enough to be seen.
  qztest::waitUntil(
      [] {
        int substat = 0;
        cm_netmgr_getStatus(nullptr, &substat);
        return substat == CM_NETMGR_SUBSTAT_ENGINE_DISCONNECTING;
      },
      milliseconds(2000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(session_.disconnect(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3000));
  char castId[CM_ENV_ID_SIZE];
  EXPECT_EQ(cm_env_getAnyEngineCastId(castId), CM_RESULT_NOTHING) << castId;
  EXPECT_EQ(count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0u);
  ASSERT_NO_FATAL_FAILURE(expectAWholeSessionWithASwitch());
}

// A disconnect after the engine ordered a cast switch and before the new engine's connect ran:
// the new engine's record goes too, so later switches find room for theirs.
TEST_F(EngineSessionEndTest, ADisconnectBeforeTheSwitchedEngineConnectsLeavesNoEngineRecord) {
  // The switch's first step holds the event thread until the disconnect has stopped it, so the
  // disconnect drops the switch's remaining steps.
  EngineRecord::instance().setNotificationHook([](const qze2e::Notification& notification) {
    if (notification.status != QZ_CAST_NOTIFY_STATUS_SWITCHING) return;
    const std::atomic<int32_t>* stop = cm_threadutil_threadStopFlag();
    if (stop != nullptr) qztest::waitUntil([stop] { return stop->load() != 0; }, milliseconds(5000));
  });
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  config.frameSource = qze2e::syntheticFrames();
  config.engineFaults.castSwitchAfterMs = 1000;
  ASSERT_NO_FATAL_FAILURE(startSim(config));
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(waitFor(QZ_CAST_NOTIFY_STATUS_SWITCHING));
  EXPECT_EQ(session_.disconnect(), 0);
  char castId[CM_ENV_ID_SIZE];
  EXPECT_EQ(cm_env_getAnyEngineCastId(castId), CM_RESULT_NOTHING) << castId;
  EngineRecord::instance().setNotificationHook(nullptr);
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    ASSERT_NO_FATAL_FAILURE(expectAWholeSessionWithASwitch());
  }
}

}  // namespace
