/*
 * Checks the event queue end to end: events go in through the public calls, runQueued takes each
 * record out and executes it on the test thread, and recording callbacks note what was reached.
 * Because execution happens in runQueued, a test can queue, switch, close or reopen in between and
 * then compare exact lists. The fixture opens the queue as session 1; the last test moves on to
 * session 2 and uses real threads to show that work from an ended session has no effect.
 */
#include "client_common/cm_eventctrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/cm_threadutil.h"
#include "client_common/qzpi.h"
#include "tests/support/TestSupport.h"

namespace {

// What the handler doubles and callbacks saw, in order.
std::vector<std::string> g_calls;
// Kept apart from g_calls, so the exact call lists compared in the tests hold no network states.
std::vector<int> g_stats;

// A null extra adds nothing, as in "notify 5 0". Otherwise extra is read as a C string, so the
// sender has to include the terminator in the length it queues.
void onCastNotify(int status, int result, const void* extra) {
  g_calls.push_back("notify " + std::to_string(status) + " " + std::to_string(result) +
                    (extra != nullptr ? std::string(" ") + static_cast<const char*>(extra) : ""));
}

void onExtCmd(int kind, const CM_ExtCmdData* command, int reserved) {
  g_calls.push_back("command " + std::to_string(kind) + " " + std::string(command->data, command->size) + " " +
                    std::to_string(reserved));
}

int connectEngine(const char* castId) {
  g_calls.push_back(std::string("connect ") + castId);
  return 0;
}

int disconnectEngine(const char* castId) {
  // A null id is recorded as "(active)", because a std::string must not be built from a null
  // pointer.
  g_calls.push_back(std::string("disconnect ") + (castId != nullptr ? castId : "(active)"));
  return 0;
}

int stopPlayer() {
  g_calls.push_back("stop player");
  return 0;
}

int connectServer() {
  g_calls.push_back("connect server");
  return 0;
}

void setNetworkStat(int stat) { g_stats.push_back(stat); }

class cm_eventctrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(cm_eventctrl_initialize(), CM_RESULT_OK);
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    CM_EventHandlers handlers{};
    handlers.connectToQZServer = connectServer;
    handlers.connectToQZEngine = connectEngine;
    handlers.disconnectQzEngine = disconnectEngine;
    handlers.stopPlayer = stopPlayer;
    handlers.setNetworkStat = setNetworkStat;
    cm_eventctrl_setHandlers(&handlers);
    cm_eventctrl_setCastNotify(onCastNotify);
    // This callback is a global outside the handler table, so a test that wants no handlers has to
    // reset it separately.
    g_pExtCmdNotifyFunc = onExtCmd;
    // No wake event is passed, because runQueued polls. The 1 is the session number that a
    // SessionThread's number is matched against.
    cm_eventctrl_openQueue(nullptr, 1);
  }
  void TearDown() override { qzpi_free(record_); }

  // Runs every queued event, as the event thread would.
  void runQueued() {
    uint32_t length = 0;
    // One buffer serves all records: takeEvent gets the addresses of pointer and capacity,
    // starting from null and 0, and each record is executed before the next take can overwrite it.
    while (cm_eventctrl_takeEvent(&record_, &capacity_, &length) == CM_RESULT_OK) {
      cm_eventctrl_execute(record_, length);
    }
  }

  uint8_t* record_ = nullptr;
  uint32_t capacity_ = 0;
};

}  // namespace

TEST_F(cm_eventctrlTest, ErrorKindsBecomeTheirNotifications) {
  struct Case {
    int kind;
    int code;
    std::string notification;
  };
  // Kinds 0 to 3 ignore the code and give -1000 to -1003, and the unknown kind 42 is treated like
  // 0. Kinds 4 and 6 turn -1010 into -1011 and the other codes listed into -1010. Kind 5 passes
  // 401 through, and kind 7 gives -1012.
  const Case cases[] = {
      {0, -5, "notify 13 -1000"}, {1, -5, "notify 13 -1001"},    {2, -5, "notify 13 -1002"},
      {3, -5, "notify 13 -1003"}, {4, -1010, "notify 9 -1011"},  {4, -1003, "notify 9 -1010"},
      {5, 401, "notify 10 401"},  {6, -1010, "notify 11 -1011"}, {6, -1009, "notify 11 -1010"},
      {7, 0, "notify 12 -1012"},  {42, 0, "notify 13 -1000"},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    g_stats.clear();
    // Without this the error of the previous row would still stand and the next one would not be
    // reported.
    cm_eventctrl_clearErrorState();
    cm_eventctrl_onError(c.kind, c.code);
    // The error state is set by onError itself, before any queued event has run.
    EXPECT_TRUE(cm_eventctrl_isErrorState());
    runQueued();
    EXPECT_EQ(g_calls, std::vector<std::string>{c.notification}) << c.kind << " " << c.code;
    EXPECT_EQ(g_stats, std::vector<int>{CM_NETWORK_STAT_ERROR});
  }
}

TEST_F(cm_eventctrlTest, OnlyTheFirstErrorOrEndOfASessionIsReported) {
  cm_eventctrl_onError(CM_ERROR_KIND_SERVER_RESPONSE, 503);
  cm_eventctrl_onError(CM_ERROR_KIND_ENGINE_CONNECT, -1003);
  cm_eventctrl_onCastFinished();
  runQueued();
  EXPECT_EQ(g_calls, std::vector<std::string>{"notify 10 503"});
  // Clearing allows one more report. This time the finish comes first, so the engine error after
  // it is the one that is swallowed.
  cm_eventctrl_clearErrorState();
  cm_eventctrl_onCastFinished();
  cm_eventctrl_onError(CM_ERROR_KIND_ENGINE_CONNECT, -1003);
  runQueued();
  // g_calls was not emptied in between, so the first notification is still at its head.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"notify 10 503", "notify 5 0"}));
  EXPECT_EQ(g_stats, (std::vector<int>{CM_NETWORK_STAT_ERROR, CM_NETWORK_STAT_FINISHED}));
}

TEST_F(cm_eventctrlTest, CastSwitchDropsQueuedEventsAndQueuesItsSteps) {
  ASSERT_EQ(cm_env_addEngineInfo(1, "old", "k", "10.0.0.1", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine("old"), CM_RESULT_OK);
  // This event is still waiting when the switch comes; the absence of "connect server" below shows
  // that it was dropped.
  cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0);
  ASSERT_EQ(cm_eventctrl_switchCast("new"), CM_RESULT_OK);
  runQueued();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"notify 3 0", "stop player", "disconnect old", "connect new"}));
}

TEST_F(cm_eventctrlTest, CastSwitchWithoutActiveEngineDisconnectsTheActiveOne) {
  ASSERT_EQ(cm_eventctrl_switchCast("new"), CM_RESULT_OK);
  runQueued();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"notify 3 0", "stop player", "disconnect (active)", "connect new"}));
}

TEST_F(cm_eventctrlTest, EventDataIsCopiedAndReadSafely) {
  // The 40 characters are queued without a terminator, and the handler must still get a terminated
  // id, cut to 32 characters.
  std::string longId(40, 'x');
  ASSERT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_ENGINE, 0, longId.data(), uint32_t(longId.size())), CM_RESULT_OK);
  std::string command = "{\"cmd\":1}";
  ASSERT_EQ(cm_eventctrl_enqueue(CCM_EVT_RECV_EXT_CMD, 0, command.data(), uint32_t(command.size())), CM_RESULT_OK);
  // Overwriting the caller's buffer before the event runs proves the queue holds its own copy: the
  // handler still sees the opening brace.
  command[0] = '#';
  const char extra[] = "castid";
  ASSERT_EQ(cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 0, extra, sizeof(extra)), CM_RESULT_OK);
  runQueued();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"connect " + std::string(32, 'x'), "command 0 {\"cmd\":1} 0",
                                               "notify 4 0 castid"}));
}

TEST_F(cm_eventctrlTest, UnknownEventTypesAreConsumedAndIgnored) {
  ASSERT_EQ(cm_eventctrl_enqueue(16, 0, nullptr, 0), CM_RESULT_OK);
  ASSERT_EQ(cm_eventctrl_enqueue(CM_EVT_RESERVED, 0, nullptr, 0), CM_RESULT_OK);
  // A known event behind the two ignored ones shows that they do not block the queue.
  ASSERT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0), CM_RESULT_OK);
  runQueued();
  EXPECT_EQ(g_calls, std::vector<std::string>{"connect server"});
}

TEST_F(cm_eventctrlTest, ClosedQueueDropsEventsAndOpeningEmptiesIt) {
  ASSERT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0), CM_RESULT_OK);
  cm_eventctrl_closeQueue();
  // A closed queue answers OK although the event is lost, so callers need not treat the gap
  // between sessions as a failure.
  EXPECT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0), CM_RESULT_OK);
  cm_eventctrl_onError(CM_ERROR_KIND_SERVER_CONNECT, -1003);
  runQueued();
  EXPECT_TRUE(g_calls.empty());
  // Reopening under the same session number still starts empty; the event queued before the close
  // does not come back.
  cm_eventctrl_openQueue(nullptr, 1);
  runQueued();
  EXPECT_TRUE(g_calls.empty());
  // A length of 4 with no data is refused even though the queue is open.
  EXPECT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 4), CM_RESULT_INVALID_ARGUMENT);
}

TEST_F(cm_eventctrlTest, MissingHandlersSkipTheirStep) {
  cm_eventctrl_setHandlers(nullptr);
  g_pExtCmdNotifyFunc = nullptr;
  // None of the types carries data, so the empty list also covers events whose payload is absent.
  for (uint32_t type = 0; type <= 16; ++type) ASSERT_EQ(cm_eventctrl_enqueue(type, 0, nullptr, 0), CM_RESULT_OK);
  runQueued();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(cm_eventctrlTest, LargeNotificationExtrasArriveWhole) {
  // With the terminator the extra is 1001 bytes, which the record buffer, at capacity 0 here, has
  // to grow to hold.
  std::string extra(1000, 'e');
  ASSERT_EQ(cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 7, extra.c_str(), uint32_t(extra.size() + 1)),
            CM_RESULT_OK);
  runQueued();
  EXPECT_EQ(g_calls, std::vector<std::string>{"notify 4 7 " + extra});
}

// What a thread of one session does to the event control, on that thread.
struct SessionThread {
  uint32_t session;
  // Stored last in run, so once the test thread reads true, the plain fields below are complete
  // and can be read without a lock.
  std::atomic<bool> done{false};
  int queued = 0;
  int switched = 0;
  bool stale = false;

  static unsigned run(void* argument) {
    auto* self = static_cast<SessionThread*>(argument);
    self->stale = cm_eventctrl_isStale();
    // The length 5 includes the terminator of "late".
    self->queued = cm_eventctrl_enqueue(CM_EVT_CONNECT_ENGINE, 0, "late", 5);
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010, nullptr, 0);
    cm_eventctrl_onError(CM_ERROR_KIND_SERVER_CONNECT, -1003);
    // The switch comes last on purpose: in a current session it also drops the events queued just
    // above.
    self->switched = cm_eventctrl_switchCast("switched");
    self->done.store(true);
    return 0;
  }
  void runToEnd() {
    void* thread = cm_threadutil_startThread(run, this, session, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(qztest::waitUntil([&] { return done.load(); }));
    qzpi_delete_thread(thread);
  }
};

TEST_F(cm_eventctrlTest, AThreadOfAnEndedSessionReachesNothingOfTheNext) {
  cm_eventctrl_closeQueue();
  cm_eventctrl_openQueue(nullptr, 2);
  // This belongs to session 2. If the ended thread's switch went through, it would be dropped and
  // the check on g_calls would fail.
  ASSERT_EQ(cm_eventctrl_enqueue(CM_EVT_CONNECT_SERVER, 0, nullptr, 0), CM_RESULT_OK);
  SessionThread ended{1};
  ended.runToEnd();
  EXPECT_TRUE(ended.stale);
  EXPECT_EQ(ended.queued, CM_RESULT_OK) << "dropped like an event between sessions";
  // Unlike a plain enqueue, a stale switch reports failure, so its caller can tell that no new
  // cast will follow.
  EXPECT_NE(ended.switched, CM_RESULT_OK);
  EXPECT_FALSE(cm_eventctrl_isErrorState());
  runQueued();
  EXPECT_EQ(g_calls, std::vector<std::string>{"connect server"}) << "the next session's queue kept";
  EXPECT_TRUE(g_stats.empty());

  SessionThread current{2};
  current.runToEnd();
  EXPECT_FALSE(current.stale);
  EXPECT_TRUE(cm_eventctrl_isErrorState());
  runQueued();
  // The "late" connect and both error notifications are gone, dropped by the switch, while the
  // error state itself outlived it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"connect server", "notify 3 0", "stop player", "disconnect (active)",
                                               "connect switched"}));
  cm_eventctrl_clearErrorState();
}
