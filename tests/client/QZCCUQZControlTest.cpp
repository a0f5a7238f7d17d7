// The control unit driven through the scripted engine stand-in: requests, engine
// notifications, server results, reconnection, the listener registry and the log lines.
#include "client/QZCCUQZControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/client/standin/QZCCUListenerRecorder.h"
#include "tests/client/standin/QZCCULogFile.h"
#include "tests/support/TestSupport.h"

using namespace qz_client;
using qzstandin::LogFile;
using qzstandin::Notification;
using qzstandin::notification;
using qzstandin::notificationWithText;
using qzstandin::Recorder;

namespace {

// Like the program, the main thread creates the configuration before the control.
QZCCUQZControl* control() {
  // The configuration singleton is obtained first on every call, so no test can create the control
  // ahead of it, whichever helper or test body comes first. After the first call both lines only
  // return the existing instances.
  QZCCUClientConfig::getInstance();
  return QZCCUQZControl::getInstance();
}

// Requests and engine notifications are queued, so the state changes some time after the call that
// causes it. Polling bridges that gap; a false result means the state did not appear within the
// default time of waitUntil.
bool waitForState(int state) {
  return qztest::waitUntil([state] { return control()->getConnectionState() == state; });
}

// Counts over the whole recorded history, earlier sessions included. A test that runs several
// sessions therefore takes the count first and compares against it plus one, instead of expecting
// a fixed number.
int countCalls(const std::string& name) {
  const std::vector<std::string> calls = qzstandin::calls();
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// A marker through the whole queue: every event queued before it has been handled once the
// recorder has seen its system error.
void drainQueue(Recorder& recorder) {
  // The count is taken before the push so that older system errors cannot satisfy the wait: with 2
  // already recorded, it waits for the third. The marker itself stays in the recorder, which is
  // why exact type lists after a drain end with a system error.
  const int before = recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR);
  QZCCUQZControl::pushEvent(new QZCCUNotificationEvent(QZCCU_NOTIFICATION_SYSTEM_ERROR, QZCCU_DETAIL_NONE));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR, before + 1));
}

// The two notifications of a normal connect, in the order the engine raises them: the server's
// acceptance, then the started cast with its id. The id given here is the one the control asks for
// when it reconnects or resumes.
std::vector<Notification> acceptedAndStarted(const std::string& castId) {
  return {notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
          notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, castId)};
}

void startCasting(Recorder& recorder, const std::string& castId = "CAST-A") {
  // The script has to be in place before the start, because the engine plays it when its connect
  // runs. Both the state and the success event are awaited, so that a late success cannot slip
  // into a recorder the caller clears next.
  qzstandin::setOnConnect(acceptedAndStarted(castId));
  control()->start();
  ASSERT_TRUE(waitForState(QZCCU_STATE_CASTING));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS));
}

// Brings a new session into `state` (connecting, casting, paused or reconnecting); from then
// on the engine raises nothing by itself.
void enterState(Recorder& recorder, int state) {
  // Ten retries leave the reconnecting state plenty of room, so it does not run out while a test
  // is working in it.
  control()->setRetryCondition(10);
  if (state == QZCCU_STATE_CONNECTING) {
    // With an empty script the connect is answered by nothing, which holds the session in the
    // connecting state until the test raises something itself.
    qzstandin::setOnConnect({});
    control()->start();
    ASSERT_TRUE(waitForState(QZCCU_STATE_CONNECTING));
    // The state changes before the engine's connect runs; the engine raises nothing until then.
    ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::connected(); }));
    return;
  }
  startCasting(recorder);
  // Emptied only after the cast has started. If the accepting script stayed, the connect of a
  // reconnection would replay it and take the session straight back to casting.
  qzstandin::setOnConnect({});
  const int connects = countCalls("connect");
  if (state == QZCCU_STATE_PAUSED) {
    QZCCUQZControl::pushEvent(new QZCCUUICommandEvent(QZCCU_UI_COMMAND_PAUSE));
  } else if (state == QZCCU_STATE_RECONNECTING) {
    // A server connect error during a cast does not end the session but starts a reconnection; the
    // same error while connecting would end it.
    qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010));
  }
  ASSERT_TRUE(waitForState(state));
  if (state == QZCCU_STATE_RECONNECTING) {
    // The state turns to reconnecting before the new connect runs. The connected flag alone could
    // still be that of the old connection, so one more recorded connect is required as well.
    ASSERT_TRUE(qztest::waitUntil([&] { return countCalls("connect") == connects + 1 && qzstandin::connected(); }));
  }
}

const char* stateName(int state) {
  switch (state) {
    case QZCCU_STATE_CONNECTING:
      return "connecting";
    case QZCCU_STATE_CASTING:
      return "casting";
    case QZCCU_STATE_PAUSED:
      return "paused";
    case QZCCU_STATE_RECONNECTING:
      return "reconnecting";
    default:
      return "other";
  }
}

// The session has ended: idle, the engine disconnected last, and the next session asks for no
// particular cast.
void expectSessionEnded() {
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);
  // Read before the probing start below, which adds a connect to the end of the list.
  EXPECT_EQ(qzstandin::calls().back(), "disconnect");
  qzstandin::setOnConnect({});
  // A second, silent session is the probe for a forgotten cast id: the engine records the id of
  // each connect, and a missing one appears as the text (null). The number of ids is taken first
  // so that the wait is for this connect and not an earlier one.
  const size_t connects = qzstandin::requestedCastIds().size();
  control()->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return qzstandin::requestedCastIds().size() == connects + 1; }));
  EXPECT_EQ(qzstandin::requestedCastIds().back(), "(null)");
  // The probe session is closed again, so a caller that loops over several cases starts its next
  // one from idle.
  control()->stop();
  ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
}

// ---- Listener registry ---------------------------------------------------------------------

TEST(QZCCUQZControlTest, RegistryKeepsOneEntryPerListenerAndTheOrderOfTheOthers) {
  // No lock is needed around this list: notifyUIEvent is called directly here and runs the slots
  // on the calling thread before it returns.
  std::vector<std::string> calls;
  QZCCUListener first, second, third, never;
  first.onNotifyUIEvent = [&](const QZCCUUINotifyEvent*) { calls.push_back("first"); };
  second.onNotifyUIEvent = [&](const QZCCUUINotifyEvent*) { calls.push_back("second"); };
  third.onNotifyUIEvent = [&](const QZCCUUINotifyEvent*) { calls.push_back("third"); };
  QZCCUQZControl::addListener(&first);
  QZCCUQZControl::addListener(&second);
  // Adding a registered listener again neither duplicates nor moves it: the calls come out as
  // first, second, third, and not with first repeated or at the end.
  QZCCUQZControl::addListener(&first);
  QZCCUQZControl::addListener(&third);
  // Removing a listener that was never added has no effect on the others.
  QZCCUQZControl::removeListener(&never);
  const QZCCUUINotifyEvent event = {QZCCU_UI_EVENT_TYPE_CAST_FINISHED, 0};

  QZCCUQZControl::notifyUIEvent(&event);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));

  calls.clear();
  QZCCUQZControl::removeListener(&second);
  QZCCUQZControl::notifyUIEvent(&event);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  // The registry works with the addresses of these local objects, so they are taken out before the
  // test returns and destroys them.
  QZCCUQZControl::removeListener(&first);
  QZCCUQZControl::removeListener(&third);
}

TEST(QZCCUQZControlTest, ListenerRegisteredBeforeTheControlExistsReceivesItsNotifications) {
  Recorder recorder;  // before any other use of the control
  control();
  drainQueue(recorder);
  // Exactly one event, the drain's own marker, so the early registration was kept when the control
  // was created and was not doubled.
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR), 1);
}

TEST(QZCCUQZControlTest, EmptySlotsAreSkippedAndFramesAndCommandsReachTheirSlots) {
  Recorder recorder;
  QZCCUListener notificationsOnly;
  // Atomic because the slot runs on another thread while the test reads the counter.
  std::atomic<int> notified{0};
  notificationsOnly.onNotifyUIEvent = [&](const QZCCUUINotifyEvent*) { ++notified; };
  QZCCUQZControl::addListener(&notificationsOnly);
  startCasting(recorder);

  qzstandin::pushFrame("frame-bytes", 0, 1);
  qzstandin::receiveCommand("{\"type\":\"info\"}");
  qzstandin::receiveCommand("broken", 1);
  // Frames and commands are delivered asynchronously, so both counts are awaited before the
  // contents are compared.
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.frames().size() == 1 && recorder.commands().size() == 2; }));
  EXPECT_EQ(recorder.frames()[0], "frame-bytes");
  // The second argument of receiveCommand selects the name: left out, the text arrives as a
  // received command; with 1 it arrives as an error. The text itself is passed on unchanged in
  // both cases.
  EXPECT_EQ(recorder.commands(),
            (std::vector<std::string>{"QZ_EXT_CMD_NOTIRY_RECV:{\"type\":\"info\"}", "QZ_EXT_CMD_NOTIFY_ERR:broken"}));
  EXPECT_EQ(notified, 1);  // the connection success
  QZCCUQZControl::removeListener(&notificationsOnly);
}

TEST(QZCCUQZControlTest, RemoveListenerWaitsForItsSlotRunningOnAnotherThread) {
  control();
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  std::atomic<bool> slotFinished{false};
  QZCCUListener listener;
  listener.onVideoFrameReceived = [&](const QZCCUVideoFrameEvent*) {
    // The slot reports that it has been entered and then blocks until the test releases it. This
    // holds the delivery inside the slot for as long as the test needs to watch removeListener.
    std::unique_lock<std::mutex> guard(lock);
    entered = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    slotFinished = true;
  };
  QZCCUQZControl::addListener(&listener);
  qzstandin::pushFrame("x", 0, 1);
  {
    // Removal may only begin once the slot is running. If it came earlier, the listener could be
    // gone before the frame was delivered and the test would show nothing about waiting.
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5), [&] { return entered; }));
  }

  std::atomic<bool> removed{false};
  bool finishedWhenRemoved = false;
  auto removing = std::async(std::launch::async, [&] {
    QZCCUQZControl::removeListener(&listener);
    // Sampled straight after removeListener returns. It is true only if the slot had run to its
    // end by then, which is what allows a caller to destroy the listener right after removing it.
    finishedWhenRemoved = slotFinished.load();
    removed = true;
  });
  // Here the wait is expected to run out: for 300 ms the removal must stay blocked, because the
  // slot has not been released yet.
  EXPECT_FALSE(qztest::waitUntil([&] { return removed.load(); }, std::chrono::milliseconds(300)));
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
    changed.notify_all();
  }
  // Joining the removing thread also makes the plain bool it wrote readable here without a lock.
  removing.get();
  EXPECT_TRUE(finishedWhenRemoved);
}

// ---- Requests and board commands -----------------------------------------------------------

TEST(QZCCUQZControlTest, StopWhileIdleMakesNoEngineCall) {
  Recorder recorder;
  control()->stop();
  // The drain proves that the stop has been handled, so the absence of engine calls is a result
  // and not a matter of timing. The state is still created, not idle, since no session has ever
  // run.
  drainQueue(recorder);
  EXPECT_EQ(qzstandin::calls(), (std::vector<std::string>{"init"}));
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_CREATED);
}

TEST(QZCCUQZControlTest, StartAndStopInOnePeriodConnectThenDisconnect) {
  Recorder recorder;
  control()->start();
  control()->stop();
  // The marker is queued behind both requests, so the call list is complete when it arrives. The
  // stop does not cancel the queued start: the connect still happens and is then undone.
  drainQueue(recorder);
  EXPECT_EQ(qzstandin::calls(), (std::vector<std::string>{"init", "connect", "disconnect"}));
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);
}

TEST(QZCCUQZControlTest, CommandsGoOutWholeAndInOrderOnlyWhileCasting) {
  Recorder recorder;
  qzstandin::setOnConnect({});
  control()->start();
  ASSERT_TRUE(waitForState(QZCCU_STATE_CONNECTING));
  // A command sent outside a cast is dropped, not kept for later. The list checked further down
  // starts with "first", so this text does not turn up once the cast is running.
  control()->sendExtCommand("while connecting");
  drainQueue(recorder);
  EXPECT_TRUE(qzstandin::sentCommands().empty());

  qzstandin::raise(notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200));
  qzstandin::raise(notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A"));
  ASSERT_TRUE(waitForState(QZCCU_STATE_CASTING));
  // 5011 characters in all, 9 before the filler and 2 after it. It must arrive as one command,
  // neither cut nor split.
  const std::string longCommand = "{\"draw\":\"" + std::string(5000, 'p') + "\"}";
  std::string reused = "first";
  control()->sendExtCommand(reused.c_str());
  reused.assign("xxxxx");  // the control must have copied the text
  control()->sendExtCommand("second");
  control()->sendExtCommand(longCommand.c_str());
  ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::sentCommands().size() == 3; }));
  EXPECT_EQ(qzstandin::sentCommands(), (std::vector<std::string>{"first", "second", longCommand}));

  // From here the engine refuses to send. The refused text is not added to the sent list, which
  // stays at 3, and the refusal leaves the cast running.
  qzstandin::setSendResult(-12);
  control()->sendExtCommand("refused");
  drainQueue(recorder);
  EXPECT_EQ(qzstandin::sentCommands().size(), 3u);
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_CASTING);
}

TEST(QZCCUQZControlTest, FailedConnectIsAFailureBeforeAnythingQueuedAfterIt) {
  Recorder recorder;
  // The connect call itself returns an error, and the control has to turn that into a failure
  // without any engine notification.
  qzstandin::setConnectResults({-1});
  // A stop queued while the connect runs comes after the failure the connect caused.
  qzstandin::setConnectHook([] { QZCCUQZControl::getInstance()->stop(); });
  control()->start();
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE));
  drainQueue(recorder);
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);
  // One disconnect only: it belongs to the failed connect. The stop queued by the hook finds the
  // control already idle and adds no second one.
  EXPECT_EQ(qzstandin::calls(), (std::vector<std::string>{"init", "connect", "disconnect"}));
}

// ---- Server results ------------------------------------------------------------------------

struct ServerCase {
  const char* name;
  int status;  // QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED or QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR
  int httpResult;
  // What the engine returns when asked for its versions. A nonzero result makes even a 200 a
  // failure, although both version texts are filled in.
  int versionResult;
  // Empty or shorter than its prefix, such as "qzt", counts as no version and turns an accepted
  // result into a failure.
  const char* qztpVersion;
  // Its absence weighs differently by result: a 200 still casts, with a server warning, while a
  // 209 fails.
  const char* extCmdVersion;
  int expectedType;
  int expectedState;
};

TEST(QZCCUQZControlTest, ServerResultsBecomeTheirUINotifications) {
  const ServerCase cases[] = {
      {"200", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, 0, "qztp/1.1", "1.2", QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS,
       QZCCU_STATE_CASTING},
      {"200 without extension version", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, 0, "qztp/1.1", "",
       QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE, QZCCU_STATE_CASTING},
      {"200 without QZTP version", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, 0, "", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"200 with a QZTP text shorter than its prefix", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, 0, "qzt", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"200 without an active engine", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, -3, "qztp/1.1", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"209", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 209, 0, "qztp/1.1", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE, QZCCU_STATE_CASTING},
      {"209 without extension version", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 209, 0, "qztp/1.1", "",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"210", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 210, 0, "qztp/1.1", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE, QZCCU_STATE_CASTING},
      {"210 without QZTP version", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 210, 0, "", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"other accepted 204", QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 204, 0, "qztp/1.1", "1.2",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"refused 202", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 202, 0, "", "", QZCCU_UI_EVENT_TYPE_INVALID_SESSION,
       QZCCU_STATE_IDLE},
      {"refused 401", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 401, 0, "", "", QZCCU_UI_EVENT_TYPE_AUTH_FAILURE,
       QZCCU_STATE_IDLE},
      {"refused 406", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 406, 0, "", "", QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE,
       QZCCU_STATE_IDLE},
      {"refused 500 while connecting", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 500, 0, "", "",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
      {"refused 501", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 501, 0, "", "", QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE,
       QZCCU_STATE_IDLE},
      {"refused 503", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 503, 0, "", "", QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT,
       QZCCU_STATE_IDLE},
      {"refused with 200", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 200, 0, "", "", QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE,
       QZCCU_STATE_IDLE},
      {"refused with other 404", QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 404, 0, "", "",
       QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_STATE_IDLE},
  };
  Recorder recorder;
  for (const ServerCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.clear();
    // Set before the start, because the control asks for the versions while it handles the
    // server's result.
    qzstandin::setEngineVersion(c.versionResult, c.qztpVersion, c.extCmdVersion);
    // The started notification follows in refused rows too. It must not revive a session that has
    // already failed, or a second event would show up in the exact list below.
    qzstandin::setOnConnect(
        {notification(c.status, c.httpResult), notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
    control()->start();
    ASSERT_TRUE(recorder.waitFor(c.expectedType));
    ASSERT_TRUE(waitForState(c.expectedState));
    drainQueue(recorder);
    // The whole list is compared, so each case raises its one event and nothing else before the
    // marker.
    EXPECT_EQ(recorder.types(), (std::vector<int>{c.expectedType, QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR}));
    control()->stop();
    ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  }
}

// ---- Reconnection --------------------------------------------------------------------------

TEST(QZCCUQZControlTest, ServerErrorWhileCastingIsRetriedEverySecondUntilTheLimit) {
  Recorder recorder;
  LogFile log;
  control()->setRetryCondition(2);
  startCasting(recorder, "CAST-RETRY");
  // Every later connect now fails with a server connect error, which during a reconnection leads
  // to another retry and not to an immediate end.
  qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010)});

  // A 500 during a cast starts a reconnection, whereas the same result while connecting is a plain
  // failure, as in the table of server results.
  qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 500));
  ASSERT_TRUE(qztest::waitUntil([] { return control()->getConnectionState() == QZCCU_STATE_RECONNECTING; }));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE));
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);

  const std::vector<uint64_t> connects = qzstandin::connectTimes();
  ASSERT_GE(connects.size(), 3u);  // the first connect, the reconnection, at least one retry
  EXPECT_LE(connects.size(), 5u);
  // Starts at 2 because the gap before the reconnection depends only on when the test raised the
  // error. From there on each gap must be close to a full second; 950 leaves 50 ms of tolerance
  // for timing.
  for (size_t i = 2; i < connects.size(); ++i) EXPECT_GE(connects[i] - connects[i - 1], 950u);
  const std::vector<std::string> castIds = qzstandin::requestedCastIds();
  EXPECT_EQ(castIds.front(), "(null)");
  for (size_t i = 1; i < castIds.size(); ++i) EXPECT_EQ(castIds[i], "CAST-RETRY");
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE), 1);
  EXPECT_TRUE(log.waitForText("[Connect] Reconnection time out"));

  control()->start();  // a new session asks for no particular cast
  ASSERT_TRUE(qztest::waitUntil([&] { return qzstandin::requestedCastIds().size() == connects.size() + 1; }));
  EXPECT_EQ(qzstandin::requestedCastIds().back(), "(null)");
}

TEST(QZCCUQZControlTest, EngineErrorDuringAReconnectionEndsAtOnce) {
  Recorder recorder;
  control()->setRetryCondition(10);
  startCasting(recorder);
  // The meaning of an engine connect error depends on the state: during a cast it starts a
  // reconnection, but during a reconnection it ends the session with no further retry. Hence 2
  // connects in total, the first one and the reconnection.
  qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010)});

  qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE));
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);
  EXPECT_EQ(countCalls("connect"), 2);
}

TEST(QZCCUQZControlTest, StartedCastDuringAReconnectionRaisesTheCompatibilityAgain) {
  Recorder recorder;
  control()->setRetryCondition(10);
  startCasting(recorder);
  // The script holds no server acceptance, only the started cast. The second success therefore
  // comes from the started notification alone, based on the result of the first connect.
  qzstandin::setOnConnect({notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-B")});

  qzstandin::raise(notification(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, 2));
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_CASTING);
}

TEST(QZCCUQZControlTest, StartedCastIdIsCutAt32CharactersAndMayBeMissing) {
  Recorder recorder;
  control()->setRetryCondition(10);
  const std::string longId(40, 'c');
  startCasting(recorder, longId);
  qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_STATUS_STARTED, 0)});  // no cast id at all

  qzstandin::raise(notification(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, 2));
  qzstandin::raise(notification(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, -1010));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS, 3));
  // First connect: no id. The cast then starts with 40 characters, of which the first reconnection
  // asks for 32. That reconnection starts a cast without an id, which replaces the stored one, so
  // the second reconnection asks for none.
  EXPECT_EQ(qzstandin::requestedCastIds(), (std::vector<std::string>{"(null)", std::string(32, 'c'), "(null)"}));
}

TEST(QZCCUQZControlTest, RefusalDuringAReconnectionEndsTheSessionWithItsNotification) {
  struct Case {
    int httpResult;
    int expectedType;
  };
  const Case cases[] = {
      {401, QZCCU_UI_EVENT_TYPE_AUTH_FAILURE},
      {406, QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE},
      {503, QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT},
  };
  Recorder recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.httpResult);
    enterState(recorder, QZCCU_STATE_CASTING);
    recorder.clear();
    const int connects = countCalls("connect");
    // Installed after enterState, which leaves an empty script, and before the error is raised, so
    // that the connect of the reconnection meets the refusal.
    qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, c.httpResult)});
    qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010));
    ASSERT_TRUE(recorder.waitFor(c.expectedType));
    ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
    drainQueue(recorder);
    EXPECT_EQ(recorder.types(), (std::vector<int>{c.expectedType, QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR}));
    EXPECT_EQ(countCalls("connect"), connects + 1);  // the reconnection, never retried
    expectSessionEnded();
  }
}

TEST(QZCCUQZControlTest, StopDuringAReconnectionEndsItWithoutANotification) {
  Recorder recorder;
  // High enough that the retries cannot run out during the test; only the stop can end this
  // reconnection, and a failure event would mean that it did not.
  control()->setRetryCondition(30);
  startCasting(recorder, "CAST-STOP");
  qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010)});
  qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010));
  // The reconnection and one retry: the control now pauses before each further retry.
  ASSERT_TRUE(qztest::waitUntil([] { return countCalls("connect") >= 3; }));
  control()->stop();
  ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  // Taken once the state is idle and compared again after the drain, to show that no pending retry
  // still connects after the stop.
  const int connects = countCalls("connect");
  drainQueue(recorder);
  EXPECT_EQ(countCalls("connect"), connects);
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE), 0);
  expectSessionEnded();
}

TEST(QZCCUQZControlTest, ARetryLimitOf0GivesUpAtTheFirstRetryStep) {
  Recorder recorder;
  LogFile log;
  // The limit counts retries and not the reconnection itself, so even with 0 the control connects
  // once more before it gives up.
  control()->setRetryCondition(0);
  startCasting(recorder);
  qzstandin::setOnConnect({notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010)});
  qzstandin::raise(notification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1010));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE));
  ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  EXPECT_EQ(countCalls("connect"), 2);  // the first connect and the reconnection; no retry
  EXPECT_TRUE(log.waitForText("[Connect] Reconnection time out"));
  expectSessionEnded();
}

TEST(QZCCUQZControlTest, AConnectErrorWhileConnectingEndsTheSession) {
  const int codes[] = {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, QZ_CAST_NOTIFY_SERVER_CONNECT_ERR};
  Recorder recorder;
  for (int code : codes) {
    SCOPED_TRACE(code);
    recorder.clear();
    // Taken anew in each pass, since the probe session in expectSessionEnded adds a connect of its
    // own. The check for just one more shows that a failed first connect is not followed by a
    // reconnection.
    const int connects = countCalls("connect");
    qzstandin::setOnConnect({notification(code, -1010)});
    control()->start();
    ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE));
    ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
    drainQueue(recorder);
    EXPECT_EQ(recorder.types(),
              (std::vector<int>{QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE, QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR}));
    EXPECT_EQ(countCalls("connect"), connects + 1);
    expectSessionEnded();
  }
}

// ---- Cast end ------------------------------------------------------------------------------

TEST(QZCCUQZControlTest, ACastTheBoardEndsEndsTheSessionInEveryState) {
  const int states[] = {QZCCU_STATE_CONNECTING, QZCCU_STATE_CASTING, QZCCU_STATE_PAUSED, QZCCU_STATE_RECONNECTING};
  Recorder recorder;
  for (int state : states) {
    SCOPED_TRACE(stateName(state));
    enterState(recorder, state);
    // Cleared after entering the state, because the way there may have raised a connection success
    // that does not belong in the exact list below.
    recorder.clear();
    QZCCUQZControl::pushEvent(new QZCCUNotificationEvent(QZCCU_NOTIFICATION_FINISHED, QZCCU_DETAIL_NONE));
    ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CAST_FINISHED));
    ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
    drainQueue(recorder);
    EXPECT_EQ(recorder.types(),
              (std::vector<int>{QZCCU_UI_EVENT_TYPE_CAST_FINISHED, QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR}));
    expectSessionEnded();
  }
}

// ---- Frames --------------------------------------------------------------------------------

TEST(QZCCUQZControlTest, OnlyAFrameLaggingFiveSecondsOrMoreIsDelayed) {
  struct DelayCase {
    uint64_t encodeCTime;
    uint64_t receiveCTime;
    bool delayed;
  };
  const DelayCase cases[] = {
      {100000, 104999, false}, {100000, 105000, true},
      {100000, 190000, true},  {100000, 99000, false},  // received before it was encoded: clock skew
      {100000, 100000, false},
  };
  Recorder recorder;
  startCasting(recorder);
  int expected = 0;
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.receiveCTime);
    qzstandin::raise(qzstandin::frameNotification(c.encodeCTime, c.receiveCTime, 100, 1));
    qzstandin::raise(notification(QZ_CAST_NOTIFY_SYSTEM_ERR, -1000));
    // The difference of the addresses is the index of the case, so the third case waits for 3
    // system errors. The error is raised behind the frame on the same path, so the frame has been
    // handled when it arrives.
    ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR, static_cast<int>(&c - cases) + 1));
    // The recorder is not cleared between cases, so the expected count adds up: 0, 1, 2, 2, 2.
    if (c.delayed) ++expected;
    EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED), expected);
  }
}

TEST(QZCCUQZControlTest, FramesOutsideACastAreNeitherTestedNorLogged) {
  Recorder recorder;
  LogFile log;
  for (int state : {QZCCU_STATE_CONNECTING, QZCCU_STATE_RECONNECTING}) {
    SCOPED_TRACE(stateName(state));
    enterState(recorder, state);
    recorder.clear();
    // A lag of 100000 ms would be reported as delayed during a cast, so the missing event can only
    // be due to the state.
    qzstandin::raise(qzstandin::frameNotification(100000, 200000, 100, 1));
    qzstandin::raise(qzstandin::frameNotification(100000, 200000, 100, 2));
    qzstandin::raise(notification(QZ_CAST_NOTIFY_SYSTEM_ERR, -1000));
    ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR));
    EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED), 0);
    control()->stop();
    ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  }
  // A closing line works as a marker for the log. Once it is in the file, the earlier lines are
  // too, and the missing frame lines are a real result.
  QZLogger::getInstance()->log(QZ_LOG_INFO, "end of frames");
  ASSERT_TRUE(log.waitForText("end of frames"));
  EXPECT_EQ(log.text().find("[Frame]"), std::string::npos);
}

TEST(QZCCUQZControlTest, PauseDisconnectsKeepingTheCastAndResumeRejoinsIt) {
  Recorder recorder;
  LogFile log;
  startCasting(recorder, "CAST-P");
  qzstandin::setOnConnect({});
  QZCCUQZControl::pushEvent(new QZCCUUICommandEvent(QZCCU_UI_COMMAND_PAUSE));
  ASSERT_TRUE(waitForState(QZCCU_STATE_PAUSED));
  // The wait for the disconnect matters for the resume below, whose own wait could otherwise be
  // met by the old connection.
  ASSERT_TRUE(qztest::waitUntil([] { return !qzstandin::connected(); }));

  QZCCUQZControl::pushEvent(new QZCCUUICommandEvent(QZCCU_UI_COMMAND_RESUME));
  ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::connected(); }));
  // Unlike a stop, a pause keeps the cast id. The state remains paused after this connect until
  // the started notification arrives.
  EXPECT_EQ(qzstandin::requestedCastIds().back(), "CAST-P");
  qzstandin::raise(qzstandin::frameNotification(100000, 200000, 100, 1));  // paused: ignored
  qzstandin::raise(notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-P"));
  ASSERT_TRUE(waitForState(QZCCU_STATE_CASTING));
  drainQueue(recorder);
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED), 0);
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS), 2);
  QZLogger::getInstance()->log(QZ_LOG_INFO, "end of pause");
  ASSERT_TRUE(log.waitForText("end of pause"));
  EXPECT_EQ(log.text().find("[Frame]"), std::string::npos);
}

// ---- Flood and disconnect ------------------------------------------------------------------

TEST(QZCCUQZControlTest, StopWhileTheEventThreadFloodsNeitherDeadlocksNorLosesAnEvent) {
  Recorder recorder;
  qzstandin::setOnConnect({});
  qzstandin::setFlood(notification(QZ_CAST_NOTIFY_SYSTEM_ERR, -1000), 100000);
  control()->start();
  // Makes sure that the flood is well under way, so the stop is requested while the engine's event
  // thread is still pushing events.
  ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::castNotifyCount() > 500; }));
  control()->stop();
  ASSERT_TRUE(qztest::waitUntil([] { return !qzstandin::connected() && countCalls("disconnect") == 1; }));
  EXPECT_FALSE(qzstandin::disconnectTimedOut());
  // Read after the disconnect, when the engine delivers nothing more, so the number is final. Each
  // delivered error must become exactly one UI event; drainQueue is not used here because its
  // marker would add one and upset the equality.
  const int delivered = qzstandin::castNotifyCount();
  EXPECT_LT(delivered, 100000);  // the disconnect cut the flood short
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR) == delivered; },
                                std::chrono::seconds(30)))
      << recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR) << " of " << delivered;
  EXPECT_EQ(control()->getConnectionState(), QZCCU_STATE_IDLE);
}

// ---- Log lines -----------------------------------------------------------------------------

TEST(QZCCUQZControlTest, ConnectionStartLogsTheAddressAndMasksThePasscode) {
  LogFile log;
  Recorder recorder;
  QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, "127.0.0.7");
  QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_APP_PASSWORD, "s3cret-Pass");
  startCasting(recorder, "CAST-LOG");
  // The success line is written after the start line, so waiting for it guarantees that the text
  // read next holds both.
  ASSERT_TRUE(log.waitForText("[Connect] Connection success (CastID= CAST-LOG)"));
  const std::string text = log.text();
  // The mask is 8 asterisks although the passcode set above has 11 characters, so it does not
  // follow the passcode's length.
  EXPECT_NE(text.find("[Connect] Connection start (IP= 127.0.0.7, Passcode= ********)"), std::string::npos);
  EXPECT_EQ(text.find("s3cret-Pass"), std::string::npos);
}

TEST(QZCCUQZControlTest, UnknownUIEventTypeHasTheNoneName) {
  EXPECT_STREQ(QZCCUEventUtil::convertUINotifyEventType2String(QZCCU_UI_EVENT_TYPE_LFB_TRACE),
               "QZCCU_UI_EVENT_TYPE_LFB_TRACE");
  // The value 20 stands for a number without a name of its own; the conversion still returns a
  // valid text for it.
  EXPECT_STREQ(QZCCUEventUtil::convertUINotifyEventType2String(20), "QZCCU_UI_EVENT_TYPE_NONE");
}

}  // namespace
