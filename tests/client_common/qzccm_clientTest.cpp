/*
 * Drives the client session through its public calls, with doubles in place of the server connect
 * and the command send. The calls queue events, the event thread runs the doubles and the
 * notification callback, and these record what they saw in one locked global that the tests poll.
 * The records are not reset between tests while the tests compare them with exact totals, so each
 * test expects a process of its own. A second global, the gate, can hold the event thread inside a
 * callback.
 */
#include "client_common/qzccm_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "tests/support/TestSupport.h"

namespace {

// What reached the application and the handler doubles; written on the event thread.
struct Observed {
  std::mutex mutex;
  std::vector<std::pair<int, int>> notifications;
  std::vector<std::string> sentCommands;
  std::string requestedCastId;
  int serverConnects = 0;

  // Runs the reader under the lock and returns its result by value, so no reference to the guarded
  // data gets out. The reader must not take the lock again, since the mutex is not recursive.
  template <typename Read>
  auto read(Read reader) {
    std::lock_guard<std::mutex> guard(mutex);
    return reader();
  }
};
Observed g_observed;

// A cast notification callback that can be made to block until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  // Set by a test to hold the next callback; clearing it needs a notify on the condition.
  bool closed = false;
  // Set by the callback once it is held, so a test knows that the event thread is really blocked.
  bool waiting = false;
};
Gate g_gate;

// Passes the gate first and records afterwards, so a held notification is not counted until it is
// released. The gate's lock is given up before the record's lock is taken.
void onCastNotify(int status, int result, const void*) {
  {
    std::unique_lock<std::mutex> lock(g_gate.mutex);
    if (g_gate.closed) {
      g_gate.waiting = true;
      g_gate.changed.notify_all();
      g_gate.changed.wait(lock, [] { return !g_gate.closed; });
      g_gate.waiting = false;
    }
  }
  std::lock_guard<std::mutex> guard(g_observed.mutex);
  g_observed.notifications.emplace_back(status, result);
}

int connectToServer() {
  char castId[CM_ENV_ID_SIZE] = {};
  // Asks cm_env for the id rather than reading the global pointer, which shows what connect stored
  // at the time of the call.
  bool requested = cm_env_getRequestedCastId(castId) == CM_RESULT_OK;
  std::lock_guard<std::mutex> guard(g_observed.mutex);
  g_observed.requestedCastId = requested ? castId : "(none)";
  ++g_observed.serverConnects;
  return 0;
}

// Takes a record apart that consists of a 4-byte size in host byte order and the command text:
// "{}" arrives as 4 + 2 = 6 bytes. The size is copied out because the record need not be aligned
// for an int32_t.
int sendExtCmd(const uint8_t* record, uint32_t length) {
  int32_t size = 0;
  std::memcpy(&size, record, sizeof(size));
  std::lock_guard<std::mutex> guard(g_observed.mutex);
  g_observed.sentCommands.emplace_back(reinterpret_cast<const char*>(record) + sizeof(size), length - sizeof(size));
  EXPECT_EQ(uint32_t(size) + sizeof(size), length);
  return 0;
}

// Replaces the engine's server connect and command send, which the init installed.
void installHandlerDoubles() {
  // Must run after qzccm_client_init, which installs the engine's own handlers, and before
  // connect, which leads to the first server connect.
  CM_EventHandlers handlers{};
  handlers.connectToQZServer = connectToServer;
  handlers.sendExtCmd = sendExtCmd;
  cm_eventctrl_setHandlers(&handlers);
}

class qzccm_clientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CM_CallbackFuncs callbacks{onCastNotify};
    CM_PlayerVideoRenderingParam rendering{};
    ASSERT_EQ(qzccm_client_init(&callbacks, &rendering), CM_RESULT_OK);
    installHandlerDoubles();
  }
  // Runs after tests that have already disconnected as well; a disconnect without a session is
  // accepted.
  void TearDown() override { qzccm_client_disconnect(); }

  static size_t notificationCount() {
    return g_observed.read([] { return g_observed.notifications.size(); });
  }
  static size_t commandCount() {
    return g_observed.read([] { return g_observed.sentCommands.size(); });
  }
  static int serverConnects() {
    return g_observed.read([] { return g_observed.serverConnects; });
  }
};

}  // namespace

TEST(qzccm_clientInitTest, MissingArgumentsAreRefused) {
  CM_CallbackFuncs callbacks{onCastNotify};
  CM_PlayerVideoRenderingParam rendering{};
  EXPECT_EQ(qzccm_client_init(nullptr, &rendering), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(qzccm_client_init(&callbacks, nullptr), CM_RESULT_INVALID_ARGUMENT);
  // No init has succeeded at this point, so connect and send fail, while disconnect still reports
  // success.
  EXPECT_EQ(qzccm_client_connect(), CM_RESULT_FAILURE);
  CM_ExtCmdData command{1, "x"};
  EXPECT_EQ(qzccm_client_send_ext_cmd(&command), CM_RESULT_FAILURE);
  EXPECT_EQ(qzccm_client_disconnect(), CM_RESULT_OK);
}

TEST_F(qzccm_clientTest, CommandOfTheLargestSizeQueuesAndOneByteMoreIsRefused) {
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  std::string largest(10240, 'a');
  // The differing last byte makes the comparison at the end notice a command whose tail was lost
  // or replaced.
  largest.back() = 'z';
  std::string tooLarge(10241, 'b');
  CM_ExtCmdData fits{int32_t(largest.size()), largest.data()};
  CM_ExtCmdData oversize{int32_t(tooLarge.size()), tooLarge.data()};
  CM_ExtCmdData negative{-1, "x"};
  CM_ExtCmdData noData{4, nullptr};
  EXPECT_EQ(qzccm_client_send_ext_cmd(&fits), CM_RESULT_OK);
  EXPECT_EQ(qzccm_client_send_ext_cmd(&oversize), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(qzccm_client_send_ext_cmd(&negative), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(qzccm_client_send_ext_cmd(&noData), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(qzccm_client_send_ext_cmd(nullptr), CM_RESULT_INVALID_ARGUMENT);
  // Of the five calls only the accepted one may reach the send handler.
  ASSERT_TRUE(qztest::waitUntil([] { return commandCount() == 1; }));
  EXPECT_EQ(g_observed.read([] { return g_observed.sentCommands[0]; }), largest);
}

TEST(qzccm_clientSizeTest, LargestCommandNeverExceedsTheSendBuffer) {
  // The size is configured before init, which is why this test does not use the fixture: its SetUp
  // would call init first.
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_EXT_CMD_SIZE", "30000");
  CM_CallbackFuncs callbacks{onCastNotify};
  CM_PlayerVideoRenderingParam rendering{};
  ASSERT_EQ(qzccm_client_init(&callbacks, &rendering), CM_RESULT_OK);
  // Without them the engine's own connect finds no server and may already have put the session
  // in its error state when the commands are sent.
  installHandlerDoubles();
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  // The 4-byte size in front of the text counts as well: 20476 + 4 = 20480. That limit holds
  // although the configured size of 30000 would allow more.
  std::string largest(20476, 'a');
  std::string tooLarge(20477, 'b');
  CM_ExtCmdData fits{int32_t(largest.size()), largest.data()};
  CM_ExtCmdData oversize{int32_t(tooLarge.size()), tooLarge.data()};
  EXPECT_EQ(qzccm_client_send_ext_cmd(&fits), CM_RESULT_OK);
  EXPECT_EQ(qzccm_client_send_ext_cmd(&oversize), CM_RESULT_INVALID_ARGUMENT);
  qzccm_client_disconnect();
}

TEST_F(qzccm_clientTest, AfterTheFirstErrorCommandsAreRefusedUntilDisconnect) {
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  // The first error puts the session into its error state and is the one reported, with -1011 for
  // the -1010 raised here. The second must add no notification.
  cm_eventctrl_onError(CM_ERROR_KIND_SERVER_CONNECT, -1010);
  cm_eventctrl_onError(CM_ERROR_KIND_ENGINE_CONNECT, -1003);
  CM_ExtCmdData command{2, "{}"};
  EXPECT_EQ(qzccm_client_send_ext_cmd(&command), CM_RESULT_ERROR_STATE);
  ASSERT_TRUE(qztest::waitUntil([] { return notificationCount() == 1; }));
  EXPECT_EQ(qzccm_client_disconnect(), CM_RESULT_OK);
  EXPECT_EQ(g_observed.read([] { return g_observed.notifications; }),
            (std::vector<std::pair<int, int>>{{QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1011}}));
  // Disconnect has ended the error state, so the same command is accepted in the new session.
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  EXPECT_EQ(qzccm_client_send_ext_cmd(&command), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([] { return commandCount() == 1; }));
}

TEST_F(qzccm_clientTest, RequestedCastIdIsCopiedInsideConnect) {
  // The id has 32 characters; the tail behind them must be cut off and not make connect fail.
  char requested[40] = "0123456789abcdef0123456789abcdefTAIL";
  g_pRequestedCastId = requested;
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  // Overwrites the text as soon as connect has returned. The server connect runs later on the
  // event thread, so it sees the old id only if connect made its own copy.
  std::strcpy(requested, "changed");
  g_pRequestedCastId = nullptr;
  ASSERT_TRUE(qztest::waitUntil([] { return serverConnects() == 1; }));
  EXPECT_EQ(g_observed.read([] { return g_observed.requestedCastId; }), "0123456789abcdef0123456789abcdef");
  qzccm_client_disconnect();
  // With the pointer now null, the id of the first session must not live on into the second.
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([] { return serverConnects() == 2; }));
  EXPECT_EQ(g_observed.read([] { return g_observed.requestedCastId; }), "(none)");
}

TEST_F(qzccm_clientTest, SecondConnectWithoutDisconnectIsRefused) {
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  EXPECT_EQ(qzccm_client_connect(), CM_RESULT_FAILURE);
  // The refused call must leave the running session intact, so its server connect still arrives.
  ASSERT_TRUE(qztest::waitUntil([] { return serverConnects() == 1; }));
}

TEST_F(qzccm_clientTest, EventsQueuedAfterDisconnectBeganNeverReachTheApplication) {
  std::atomic<bool> stop{false};
  // The count of notifications whose queueing call has returned; the next one carries that count.
  // It grows only after the call returns, so every value below a reading was queued before it.
  std::atomic<int> queued{0};
  // Keeps queueing through connect, disconnect and the time between, so that events fall on both
  // sides of each switch.
  std::thread producer([&] {
    while (!stop) {
      int value = queued.load();
      cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_SYSTEM_WARN, value, nullptr, 0);
      queued.store(value + 1);
      std::this_thread::yield();
    }
  });
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([] { return notificationCount() >= 10; }));
  qzccm_client_disconnect();
  // Read right after disconnect returned; from here on the count must stand still until the next
  // connect.
  size_t afterDisconnect = notificationCount();
  int queuedAtDisconnect = queued.load();
  // Waits for more than 100 further events to be queued, which gives one that slips through the
  // chance to show up.
  ASSERT_TRUE(qztest::waitUntil([&] { return queued.load() > queuedAtDisconnect + 100; }));
  EXPECT_EQ(notificationCount(), afterDisconnect);

  // The next session starts with an empty queue: nothing queued while disconnected arrives.
  int queuedBeforeConnect = queued.load();
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return notificationCount() >= afterDisconnect + 10; }));
  stop = true;
  // The producer uses locals of this test by reference, so it has to end before they go.
  producer.join();
  qzccm_client_disconnect();
  auto notifications = g_observed.read([] { return g_observed.notifications; });
  // Entries from this index on belong to the second session. If the reading before connect was
  // 150, an event carrying 149 had been queued while disconnected and must not appear, whereas 150
  // may have been queued on either side.
  for (size_t i = afterDisconnect; i < notifications.size(); ++i) {
    if (notifications[i].first == QZ_CAST_NOTIFY_SYSTEM_WARN) {
      EXPECT_GE(notifications[i].second, queuedBeforeConnect) << i;
    }
  }
}

TEST_F(qzccm_clientTest, DisconnectGoesOnWhenTheEventThreadIsBlockedInACallback) {
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  {
    // The gate is closed before the event is queued, or the callback might run through it.
    std::lock_guard<std::mutex> lock(g_gate.mutex);
    g_gate.closed = true;
  }
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 0, nullptr, 0);
  {
    // Disconnect may start only once the callback is held; otherwise its wait for the event thread
    // would not be tested.
    std::unique_lock<std::mutex> lock(g_gate.mutex);
    ASSERT_TRUE(g_gate.changed.wait_for(lock, std::chrono::seconds(5), [] { return g_gate.waiting; }));
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(qzccm_client_disconnect(), CM_RESULT_OK);
  auto waited = std::chrono::steady_clock::now() - start;
  // Disconnect gives the event thread about five seconds and then returns with success. The lower
  // bound is a little under that to allow for timer tolerance.
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::milliseconds(8000));

  // The blocked thread finishes on its own; a new session runs normally meanwhile.
  ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  {
    std::lock_guard<std::mutex> lock(g_gate.mutex);
    g_gate.closed = false;
  }
  g_gate.changed.notify_all();
  // Two counts the connect of the first session and that of the new one.
  ASSERT_TRUE(qztest::waitUntil([] { return serverConnects() == 2; }));
  // This is the notification held at the gate, recorded only now. The one queued next must become
  // the second, which shows that the new session delivers events.
  ASSERT_TRUE(qztest::waitUntil([] { return notificationCount() == 1; }));
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_FINISHED, 0, nullptr, 0);
  ASSERT_TRUE(qztest::waitUntil([] { return notificationCount() == 2; }));
}
