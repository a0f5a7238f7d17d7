/*
 * Runs the cast's network state machine against fake peers. The fakes, installed through
 * cm_netmgr_setPeers, record what they are asked to do in one shared Peers object and return the
 * results a test has stored there. One fixture calls the state machine straight from the test
 * thread; the other starts the whole client, whose event thread carries out the connects and
 * delivers notifications, while server answers come from a separate thread. Fakes and tests can
 * therefore meet on the same fields, which are accessed under the Peers mutex. A typical test
 * connects, feeds in an answer or a connection status, then compares the status pair, the
 * notifications and the counters.
 */
#include "client_common/cm_netmgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client_common/cm_env.h"
#include "client_common/cm_equeue.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/qzccm_client.h"
#include "client_common/qzpi.h"
#include "tests/support/TestSupport.h"

namespace {

// Copied with strcpy into CM_ServerResult::castId, so a longer id must still fit there with its
// terminating zero.
constexpr char kCastId[] = "0123456789abcdef0123456789abcdef";
// Must differ from the statuses the client itself reports, because notificationsSoFar recognises
// the end of its batch by this value.
constexpr int kMarkerStatus = 99;

// What the server session and the engine communicator are asked to do, and what they answer.
struct Peers {
  std::mutex mutex;
  // Set by createServer and called by the tests to play the server's answer. Being non-null also
  // tells connectToServer that the create step has been reached, so a test that connects again
  // resets it first.
  CM_ServerResultFunc onServerResult = nullptr;
  // In this and the three results below, 0 lets the step succeed and a negative code makes it
  // fail.
  int createResult = 0;
  int connectServerResult = 0;
  int connectEngineResult = 0;
  int sendResult = 0;
  uint8_t castType = 1;
  bool bringUpOnConnect = false;
  int serverDeletes = 0;
  int engineConnects = 0;
  int engineDeletes = 0;
  int disconnectCommands = 0;
  std::vector<std::string> sentCommands;
  std::vector<std::pair<int, int>> notifications;

  // Runs the reader with the mutex held and returns its result by value, so no reference to
  // guarded data outlives the lock. The mutex is not recursive: a reader must not call read,
  // sentCount or a fake. Tests also pass assignments, which makes this the short way to write a
  // field.
  template <typename Read>
  auto read(Read reader) {
    std::lock_guard<std::mutex> guard(mutex);
    return reader();
  }
};
// The hooks are plain functions without a context argument, so they reach the test's Peers through
// this pointer. They do not check it for null.
Peers* g_peers = nullptr;

int createServer(CM_ServerResultFunc onResult) {
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  // The callback is kept even when the result returned below is a failure.
  g_peers->onServerResult = onResult;
  return g_peers->createResult;
}

int connectServer() {
  return g_peers->read([] { return g_peers->connectServerResult; });
}

int deleteServer() {
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  ++g_peers->serverDeletes;
  return 0;
}

// Upload comes first because the download report is the one that moves the substat to 5;
// afterwards the session is complete.
void bringUp(const char* castId) {
  g_pConnectStatusFunc(castId, CM_QZTP_CONNECTION_UPLOAD, 0);
  g_pConnectStatusFunc(castId, CM_QZTP_CONNECTION_DOWNLOAD, 0);
}

// Registers the engine as the server session would have, and makes it active as the
// communicator does; brings its connections up at once when told to.
int connectEngine(const char* castId) {
  uint8_t castType = g_peers->read([] { return g_peers->castType; });
  cm_env_addEngineInfo(castType, castId, "connect", "127.0.0.1", nullptr, nullptr);
  cm_env_setActiveEngine(castId);
  bool bringUpNow = false;
  int result = 0;
  {
    // The lock covers only the two copies. bringUp enters the client, and a fake called from there
    // would have to take this same mutex.
    std::lock_guard<std::mutex> guard(g_peers->mutex);
    bringUpNow = g_peers->bringUpOnConnect;
    result = g_peers->connectEngineResult;
  }
  if (bringUpNow) bringUp(castId);
  // Counted once the connections are up, so a test that waits for the count sees them up.
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  ++g_peers->engineConnects;
  return result;
}

// A null id stands for the active engine, whose id must be looked up before its entry goes. The
// entry is really removed from cm_env, so a test can check with cm_env_findEngineInfo that it is
// gone.
int deleteEngine(const char* castId) {
  char active[CM_ENV_ID_SIZE] = {};
  if (castId == nullptr) cm_env_getActiveEngineInfo(nullptr, active, nullptr);
  cm_env_deleteEngineInfo(castId != nullptr ? castId : active);
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  ++g_peers->engineDeletes;
  return 0;
}

int sendDisconnect() {
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  ++g_peers->disconnectCommands;
  return 0;
}

int sendExtCmd(const CM_ExtCmdData* command) {
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  // Stored by length, so the data needs no terminator. A command is recorded even when sendResult
  // makes the send fail.
  g_peers->sentCommands.emplace_back(command->data, command->size);
  return g_peers->sendResult;
}

void onCastNotify(int status, int result, const void*) {
  std::lock_guard<std::mutex> guard(g_peers->mutex);
  g_peers->notifications.emplace_back(status, result);
}

void installPeers() {
  CM_NetMgrPeers peers{};
  peers.createServerCommunicator = createServer;
  peers.connectServer = connectServer;
  peers.deleteServerCommunicator = deleteServer;
  peers.connectEngine = connectEngine;
  peers.deleteEngine = deleteEngine;
  peers.sendDisconnectToEngine = sendDisconnect;
  peers.sendExtCmd = sendExtCmd;
  cm_netmgr_setPeers(&peers);
}

// Builds the record sendExtCmdToQZEngine expects: a 32-bit size in host byte order, then the bytes
// without a terminator. "abc" gives 7 bytes: the size 3 in four bytes, then the three letters.
std::vector<uint8_t> commandRecord(const std::string& text) {
  std::vector<uint8_t> record(sizeof(int32_t) + text.size());
  int32_t size = int32_t(text.size());
  std::memcpy(record.data(), &size, sizeof(size));
  std::memcpy(record.data() + sizeof(size), text.data(), text.size());
  return record;
}

// CM_RESULT_OK does not prove that the command went out, since a blocked send returns it too;
// callers compare sentCount as well.
int sendCommand(const std::string& text) {
  std::vector<uint8_t> record = commandRecord(text);
  return sendExtCmdToQZEngine(record.data(), uint32_t(record.size()));
}

size_t sentCount() {
  return g_peers->read([] { return g_peers->sentCommands.size(); });
}

std::pair<int, int> status() {
  std::pair<int, int> current{0, 0};
  cm_netmgr_getStatus(&current.first, &current.second);
  return current;
}

// The state machine alone, driven from the test thread.
class cm_netmgrStateTest : public ::testing::Test {
 protected:
  // A new Peers gives each test zero counters and successful answers. It must exist before the
  // hooks are installed, as they write to it. A failed ASSERT here makes the framework skip the
  // test body.
  void SetUp() override {
    g_peers = new Peers();
    ASSERT_EQ(cm_eventctrl_initialize(), CM_RESULT_OK);
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    installPeers();
    ASSERT_EQ(cm_netmgr_initialize(), CM_RESULT_OK);
  }
};

TEST_F(cm_netmgrStateTest, SendsOpenOnlyInANormalRunningCastThatShowsSomething) {
  // Each row differs in one value from {1, 5, 1}, the case that sends, so a wrong result points at
  // that value. A missing active engine does not block; cast type 9 does.
  struct Row {
    int stat;
    int substat;
    int castType;  // -1: no active engine
    bool sent;
  } rows[] = {
      {1, 1, 1, false}, {1, 2, 1, false}, {1, 3, 1, false}, {1, 4, 1, false}, {1, 5, 1, true},  {1, 5, -1, true},
      {1, 5, 9, false}, {1, 6, 1, false}, {2, 5, 1, false}, {3, 5, 1, false}, {4, 5, 1, false}, {5, 5, 1, false},
  };
  for (const Row& row : rows) {
    // Removes the previous row's engine, so that the -1 row really has none and the other rows do
    // not add the same id twice.
    cm_env_deleteEngineInfo(kCastId);
    if (row.castType >= 0) {
      ASSERT_EQ(cm_env_addEngineInfo(uint8_t(row.castType), kCastId, "c", "127.0.0.1", nullptr, nullptr), 0);
      ASSERT_EQ(cm_env_setActiveEngine(kCastId), 0);
    }
    // Goes back to the initial pair, so each row is entered from the same state.
    cm_netmgr_changeStatus(1, 1);
    cm_netmgr_changeStatus(row.stat, row.substat);
    size_t before = sentCount();
    EXPECT_EQ(sendCommand("{}"), CM_RESULT_OK);
    EXPECT_EQ(sentCount() - before, row.sent ? 1u : 0u)
        << "stat " << row.stat << " substat " << row.substat << " cast type " << row.castType;
    EXPECT_EQ(cm_netmgr_isBlocked(), !row.sent);
  }
}

TEST_F(cm_netmgrStateTest, ZeroLeavesAValueAndTheInitialStateIsBlocked) {
  EXPECT_EQ(status(), std::make_pair(1, 1));
  EXPECT_TRUE(cm_netmgr_isBlocked());
  // A zero argument keeps the current value: (1, 1) changed by (0, 5) becomes (1, 5).
  // cm_netmgr_setNetworkStat below likewise changes the first value alone.
  cm_netmgr_changeStatus(0, 5);
  EXPECT_EQ(status(), std::make_pair(1, 5));
  EXPECT_FALSE(cm_netmgr_isBlocked());
  cm_netmgr_setNetworkStat(3);
  EXPECT_EQ(status(), std::make_pair(3, 5));
  EXPECT_TRUE(cm_netmgr_isBlocked());
}

TEST_F(cm_netmgrStateTest, MalformedCommandRecordsAreRefused) {
  // Opens sends first, so a refusal below can only come from the record itself and not from
  // blocking.
  cm_netmgr_changeStatus(1, 5);
  std::vector<uint8_t> record = commandRecord("abc");
  EXPECT_EQ(sendExtCmdToQZEngine(nullptr, 0), CM_RESULT_INVALID_ARGUMENT);
  // Three bytes cannot hold the four-byte size. The next call passes 6 bytes, one short of the 4 +
  // 3 that the record announces.
  EXPECT_EQ(sendExtCmdToQZEngine(record.data(), 3), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(sendExtCmdToQZEngine(record.data(), uint32_t(record.size() - 1)), CM_RESULT_INVALID_ARGUMENT);
  // The record is complete again at 7 bytes, so only the negative size is left to refuse.
  int32_t negative = -1;
  std::memcpy(record.data(), &negative, sizeof(negative));
  EXPECT_EQ(sendExtCmdToQZEngine(record.data(), uint32_t(record.size())), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(sentCount(), 0u);
}

// The type of the next queued event, taken as the event thread would; 0 when none came in time.
uint32_t takeEventType(uint8_t** record, uint32_t* capacity) {
  uint32_t length = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Any result other than CM_RESULT_OK counts as nothing yet and is tried again. The deadline is
  // looked at only after such a result, so an event that is already there is still returned.
  while (cm_eventctrl_takeEvent(record, capacity, &length) != CM_RESULT_OK) {
    if (std::chrono::steady_clock::now() > deadline) return 0;
  }
  CM_EventQueueData head{};
  std::memcpy(&head, *record, sizeof(head));
  return head.type;
}

// Without an event thread the test takes the events itself, the moment they are queued.
TEST_F(cm_netmgrStateTest, EngineConnectionIsQueuedOnlyAfterTheAcceptedSessionIsRecorded) {
  void* wake = nullptr;
  ASSERT_EQ(qzpi_create_event(&wake, 1), 0);
  cm_eventctrl_openQueue(wake, 1);
  // With no event thread the connect step runs inside this call, so the callback can be read
  // straight afterwards without waiting.
  ASSERT_EQ(connectToQZServer(), CM_RESULT_OK);
  CM_ServerResultFunc onResult = g_peers->read([] { return g_peers->onServerResult; });
  ASSERT_NE(onResult, nullptr);
  CM_ServerResult answer{0, 200, {}};
  std::strcpy(answer.castId, kCastId);
  uint8_t* record = nullptr;
  uint32_t capacity = 0;
  // The order of recording and queuing shows only if this thread gets in between the two, hence
  // many rounds.
  for (int round = 0; round < 200; ++round) {
    // Puts the substat back to 2, so the accepted value of the round before cannot satisfy the
    // check.
    cm_netmgr_changeStatus(1, 2);
    std::thread server([&] { onResult(&answer); });
    uint32_t type = 0;
    // Skips other events, such as queued notifications; 0 means the wait timed out and ends the
    // loop.
    while ((type = takeEventType(&record, &capacity)) != CM_EVT_CONNECT_ENGINE && type != 0) {
    }
    // Must be read before the join. Once the callback has finished, the substat is recorded
    // whichever order was used, and the check would prove nothing. The assertions wait until after
    // the join because destroying a joinable thread ends the process.
    int substat = 0;
    cm_netmgr_getStatus(nullptr, &substat);
    server.join();
    ASSERT_EQ(type, uint32_t(CM_EVT_CONNECT_ENGINE));
    ASSERT_EQ(substat, CM_NETMGR_SUBSTAT_SERVER_ACCEPTED) << "round " << round;
  }
  // The queue is closed before the event it was opened with is deleted. The record buffer was
  // reused over all rounds and is freed once.
  cm_eventctrl_closeQueue();
  qzpi_free(record);
  qzpi_delete_event(wake);
}

// The whole engine with its event thread; the peers stand in for the server and the engine.
class cm_netmgrSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Created before the client starts, because onCastNotify, handed to it below, writes here.
    g_peers = new Peers();
    CM_CallbackFuncs callbacks{onCastNotify};
    CM_PlayerVideoRenderingParam rendering{};
    ASSERT_EQ(qzccm_client_init(&callbacks, &rendering), CM_RESULT_OK);
    // After the engine's own modules installed theirs.
    installPeers();
  }
  // Also runs after tests that have disconnected themselves, so a second disconnect has to be
  // tolerated.
  void TearDown() override { qzccm_client_disconnect(); }

  // The connect call only starts the work; the event thread reaches createServer later, so the
  // helper waits for the callback. A failed ASSERT leaves this helper but not the calling test.
  static void connectToServer() {
    ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
    ASSERT_TRUE(qztest::waitUntil([] { return g_peers->read([] { return g_peers->onServerResult != nullptr; }); }));
  }

  // The server's answer, delivered on a thread of its own as the HTTP thread does.
  static void answerFromServer(int result, int httpStatus) {
    CM_ServerResult answer{result, httpStatus, {}};
    std::strcpy(answer.castId, kCastId);
    CM_ServerResultFunc onResult = g_peers->read([] { return g_peers->onServerResult; });
    std::thread server([&] { onResult(&answer); });
    // After the join the callback has returned, but the engine connect it queued may still be
    // running; connectToEngine waits for that.
    server.join();
  }

  static void connectToEngine() {
    connectToServer();
    answerFromServer(0, 200);
    // Waits for exactly 1, so a test that connects more than once must set the counter back to 0
    // in between.
    ASSERT_TRUE(qztest::waitUntil([] { return g_peers->read([] { return g_peers->engineConnects; }) == 1; }));
  }

  // Everything notified before this call, once the event thread has delivered it.
  static std::vector<std::pair<int, int>> notificationsSoFar() {
    cm_eventctrl_notifyStatus(kMarkerStatus, 0, nullptr, 0);
    EXPECT_TRUE(qztest::waitUntil([] {
      return g_peers->read(
          [] { return !g_peers->notifications.empty() && g_peers->notifications.back().first == kMarkerStatus; });
    }));
    return g_peers->read([] {
      std::vector<std::pair<int, int>> seen = g_peers->notifications;
      // The list can be empty if the wait above timed out, and pop_back needs an element.
      if (!seen.empty()) seen.pop_back();
      g_peers->notifications.clear();
      return seen;
    });
  }
};

TEST_F(cm_netmgrSessionTest, SessionRunsThroughItsSubstatesAndOpensSendsWithTheDownloadConnection) {
  connectToEngine();
  EXPECT_EQ(status(), std::make_pair(1, 4));
  EXPECT_EQ(notificationsSoFar(), (std::vector<std::pair<int, int>>{{QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START, 0},
                                                                    {QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200}}));
  sendCommand("before");
  g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_UPLOAD, 0);
  sendCommand("upload up");
  // The upload connection alone does not open sends; the substat has to reach 5 first.
  EXPECT_EQ(sentCount(), 0u);
  g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, 0);
  EXPECT_EQ(status(), std::make_pair(1, 5));
  CM_ExtCmdData draw{4, "draw"};
  ASSERT_EQ(qzccm_client_send_ext_cmd(&draw), CM_RESULT_OK);
  // This send goes through the event thread, so its arrival is waited for. The first recorded
  // command is "draw", which shows that the two blocked ones were dropped and not kept for later.
  ASSERT_TRUE(qztest::waitUntil([] { return sentCount() == 1; }));
  EXPECT_EQ(g_peers->read([] { return g_peers->sentCommands[0]; }), "draw");
  qzccm_client_disconnect();
  EXPECT_EQ(status(), std::make_pair(1, 1));
  // A session in normal state tells the engine about the disconnect; after a reported error or
  // cast end the count stays 0.
  EXPECT_EQ(g_peers->read([] { return g_peers->disconnectCommands; }), 1);
  EXPECT_EQ(g_peers->read([] { return g_peers->engineDeletes; }), 1);
  EXPECT_EQ(cm_env_findEngineInfo(kCastId), -1);
  EXPECT_TRUE(cm_netmgr_isBlocked());
}

TEST_F(cm_netmgrSessionTest, EngineThatComesUpBeforeTheServerCallbackEndsStillOpensSends) {
  // Both connections now report success while connectEngine is still running. The steps after it
  // must not set the substat back from 5 to 4, which would leave sends blocked.
  g_peers->read([] { return g_peers->bringUpOnConnect = true; });
  for (int round = 0; round < 20; ++round) {
    connectToEngine();
    EXPECT_EQ(status(), std::make_pair(1, 5)) << "round " << round;
    EXPECT_FALSE(cm_netmgr_isBlocked()) << "round " << round;
    qzccm_client_disconnect();
    // Clears what the helpers wait for, otherwise the next round would go on with this round's
    // values.
    g_peers->read([] {
      g_peers->onServerResult = nullptr;
      return g_peers->engineConnects = 0;
    });
  }
}

TEST_F(cm_netmgrSessionTest, CastOfTypeNineKeepsSendsBlocked) {
  // Set before connecting, because the fake reads it when it registers the engine. The status
  // still reaches (1, 5), so the cast type alone blocks the send.
  g_peers->read([] { return g_peers->castType = 9; });
  connectToEngine();
  bringUp(kCastId);
  EXPECT_EQ(status(), std::make_pair(1, 5));
  sendCommand("{}");
  EXPECT_EQ(sentCount(), 0u);
}

TEST_F(cm_netmgrSessionTest, TwoFailuresInARowGiveOneNotification) {
  connectToEngine();
  bringUp(kCastId);
  // Throws away the notifications of the connect phase, so the comparison below sees only the
  // failures.
  notificationsSoFar();
  g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, CM_RESULT_NO_ANSWER);
  g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_UPLOAD, CM_RESULT_CONNECT_ERROR);
  // The first failure is reported and changes the stat; the second finds it changed and adds
  // nothing.
  EXPECT_EQ(notificationsSoFar(), (std::vector<std::pair<int, int>>{{QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1011}}));
  EXPECT_EQ(status().first, CM_NETMGR_STAT_ERROR_REPORTED);
  sendCommand("{}");
  EXPECT_EQ(sentCount(), 0u);
  qzccm_client_disconnect();
  EXPECT_EQ(g_peers->read([] { return g_peers->disconnectCommands; }), 0);
  EXPECT_EQ(status(), std::make_pair(1, 1));
}

TEST_F(cm_netmgrSessionTest, CastEndIsReportedOnceAndNoDisconnectCommandFollows) {
  connectToEngine();
  bringUp(kCastId);
  notificationsSoFar();
  // Command 2 is not the cast end and must leave the stat normal.
  g_pEngineCommandFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, 2, 0);
  EXPECT_EQ(status().first, CM_NETMGR_STAT_NORMAL);
  g_pEngineCommandFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, CM_ENGINE_COMMAND_CAST_END, 0);
  g_pEngineCommandFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, CM_ENGINE_COMMAND_CAST_END, 0);
  // A connection that fails after the cast end is part of the ending, so it must not add an error
  // notification.
  g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, CM_RESULT_CONNECT_ERROR);
  EXPECT_EQ(notificationsSoFar(), (std::vector<std::pair<int, int>>{{QZ_CAST_NOTIFY_STATUS_FINISHED, 0}}));
  EXPECT_EQ(status().first, CM_NETMGR_STAT_CAST_END_REPORTED);
  EXPECT_TRUE(cm_netmgr_isBlocked());
  qzccm_client_disconnect();
  EXPECT_EQ(g_peers->read([] { return g_peers->disconnectCommands; }), 0);
  EXPECT_EQ(g_peers->read([] { return g_peers->engineDeletes; }), 1);
}

TEST_F(cm_netmgrSessionTest, FailureCodesBecomeTheirNotifications) {
  // The order matters: the loop uses stage <= kConnectServer to pick the rows that fail before a
  // callback is needed.
  enum Stage { kCreateServer, kConnectServer, kServerAnswer, kConnectEngine, kConnection, kSend };
  struct Row {
    Stage stage;
    int code;
    std::pair<int, int> notification;
    int serverDeletes;
  } rows[] = {
      {kCreateServer, -1009, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1002}, 1},
      {kCreateServer, -1003, {QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010}, 1},
      {kConnectServer, -2053, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1003}, 1},
      {kConnectServer, -1006, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1000}, 1},
      {kServerAnswer, -1010, {QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1011}, 0},
      {kServerAnswer, -1011, {QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010}, 0},
      {kServerAnswer, -1, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1000}, 0},
      {kServerAnswer, -1012, {QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 401}, 0},
      {kConnectEngine, -1003, {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010}, 0},
      {kConnectEngine, -1010, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1000}, 0},
      {kConnection, -1010, {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1011}, 0},
      {kConnection, -1009, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1002}, 0},
      {kConnection, -1006, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1000}, 0},
      {kSend, -1006, {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010}, 0},
      {kSend, -1003, {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010}, 0},
      {kSend, -1009, {QZ_CAST_NOTIFY_SYSTEM_ERR, -1000}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("stage " + std::to_string(row.stage) + " code " + std::to_string(row.code));
    {
      // Rows share one fixture, so only this row's stage may fail, and the counters and the
      // callback start afresh.
      std::lock_guard<std::mutex> guard(g_peers->mutex);
      g_peers->createResult = row.stage == kCreateServer ? row.code : 0;
      g_peers->connectServerResult = row.stage == kConnectServer ? row.code : 0;
      g_peers->connectEngineResult = row.stage == kConnectEngine ? row.code : 0;
      g_peers->sendResult = row.stage == kSend ? row.code : 0;
      g_peers->onServerResult = nullptr;
      g_peers->engineConnects = 0;
      g_peers->serverDeletes = 0;
    }
    if (row.stage <= kConnectServer) {
      ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
    } else if (row.stage == kServerAnswer) {
      connectToServer();
      // For -1012 the HTTP status, here 401, becomes the second value of the notification.
      answerFromServer(row.code, row.code == -1012 ? 401 : 0);
    } else {
      connectToEngine();
      bringUp(kCastId);
      if (row.stage == kConnection) g_pConnectStatusFunc(kCastId, CM_QZTP_CONNECTION_DOWNLOAD, row.code);
      if (row.stage == kSend) {
        // Unlike a blocked send, a failed one returns its code to the caller.
        EXPECT_EQ(sendCommand("{}"), row.code);
      }
    }
    ASSERT_TRUE(qztest::waitUntil([] { return cm_eventctrl_isErrorState(); }));
    std::vector<std::pair<int, int>> seen = notificationsSoFar();
    ASSERT_FALSE(seen.empty());
    // Only the last notification is compared, because the successful steps before the failure have
    // sent theirs too.
    EXPECT_EQ(seen.back(), row.notification);
    EXPECT_EQ(g_peers->read([] { return g_peers->serverDeletes; }), row.serverDeletes);
    qzccm_client_disconnect();
  }
}

}  // namespace
