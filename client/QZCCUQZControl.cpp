/*
 * Runs the board session on top of the cast engine. Requests and engine notifications become
 * events in one shared queue; the CCU thread takes them out in passes and handles them one after
 * the other, with state_ deciding what a command or a connection error leads to. Session data such
 * as serverCompatibility_ and the requested cast id is changed on that thread once it runs, and so
 * has no lock. Video frames and board commands skip the queue and go from the engine's callback
 * straight to the listeners. Connection errors either end the session or start a reconnection with
 * a time limit.
 */
#include "client/QZCCUQZControl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "client/QZMutex.h"
#include "client/QZTime.h"

namespace qz_client {

namespace {

constexpr const char* kClassName = "qz_client::QZCCUQZControl";
constexpr const char* kMaskedPasscode = "********";
// A version text must be longer than this prefix to yield anything, and at most kQztpVersionLimit
// characters after it are kept: "qztp/1.23" gives "1.23", "qztp/" gives an empty string.
constexpr size_t kQztpVersionOffset = 5;  // after "qztp/"
constexpr size_t kQztpVersionLimit = 4;
// Marks an answer that checkServerResult does not take. It needs its own row in
// convertServerResult, because a result without a row leaves kind and detail as they were.
constexpr int kServerResultNotAccepted = 999;

// The process-wide queue, registry and control: created on first use, never destroyed, so
// that the CCU thread and the engine's threads may use them until the process ends.
struct EventQueue {
  qz::QZMutex lock;
  std::deque<std::unique_ptr<QZCCUReceiveEvent>> events;
};

struct ListenerRegistry {
  qz::QZMutex lock;
  std::vector<QZCCUListener*> listeners;
};

// A function-local static is initialised once even when several threads arrive together, so events
// can be queued before the control exists.
EventQueue& eventQueue() {
  static EventQueue* queue = new EventQueue();
  return *queue;
}

ListenerRegistry& listenerRegistry() {
  static ListenerRegistry* registry = new ListenerRegistry();
  return *registry;
}

std::once_flag instanceOnce;
std::atomic<QZCCUQZControl*> instance{nullptr};

QZLogger* logger() { return QZLogger::getInstance(); }

std::string boardAddress() {
  std::string address;
  QZCCUClientConfig::getInstance()->copyValue(QZ_CONFIG_KEY_SERVER_ADDRESS, &address);
  return address;
}

// Holds the registry lock from the first listener to the last; a slot that (against the
// rules) changes the registry on this thread cannot make the walk read past the end.
template <typename Call>
void walkListeners(Call call) {
  ListenerRegistry& registry = listenerRegistry();
  // A slow slot holds up the other walks as well as addListener and removeListener, which take the
  // same lock.
  std::lock_guard<qz::QZMutex> guard(registry.lock);
  for (size_t index = 0; index < registry.listeners.size(); ++index) call(*registry.listeners[index]);
}

// Reads no more than limit bytes, so a text that fills its buffer without a terminator is cut
// there. Null gives an empty string.
std::string copyBounded(const char* text, size_t limit) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, limit));
}

const char* extCommandKindName(int kind) {
  switch (kind) {
    case QZCCU_EXT_COMMAND_RECEIVED:
      return "QZ_EXT_CMD_NOTIRY_RECV";
    case QZCCU_EXT_COMMAND_ERROR:
      return "QZ_EXT_CMD_NOTIFY_ERR";
    default:
      return nullptr;
  }
}

}  // namespace

// ---- Singleton and CCU thread ------------------------------------------------------------

QZCCUQZControl* QZCCUQZControl::getInstance() {
  createInstance();
  return instance.load();
}

// Callers that arrive during creation wait in call_once until it is finished. The pointer is
// stored before the thread starts, so code on that thread cannot find a null instance.
void QZCCUQZControl::createInstance() {
  std::call_once(instanceOnce, [] {
    QZCCUQZControl* control = new QZCCUQZControl();
    instance.store(control);
    control->thread_.setName("QZCCUControl");
    control->thread_.start(control);
  });
}

QZCCUQZControl::QZCCUQZControl() : thread_(threadMain) {
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::QZCCUQZControl", __LINE__, "QZCCUQZControl created");
  // The engine is set up before createInstance starts the CCU thread; notifications that come in
  // between wait in the queue.
  initializeQZClient();
}

void QZCCUQZControl::initializeQZClient() {
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::initializeQZClient", __LINE__, "initialize qz client");
  // Zeroed first, so that callbacks not set here are null and not random values.
  CM_CallbackFuncs callbacks = {};
  callbacks.castNotify = onCastNotify;
  CM_PlayerVideoRenderingParam rendering = {};
  qzccm_client_init(&callbacks, &rendering);
  serverCompatibility_ = kUnknownCompatibility;
  g_pExtCmdNotifyFunc = onExtCommand;
  g_pVideoPushFunc = onVideoFrame;
}

// Sleeps before each pass, so an event waits up to one interval plus the time the pass before it
// takes. stopFlag_ is read once per round, so a pass under way is finished first.
unsigned QZCCUQZControl::threadMain(void* argument) {
  QZCCUQZControl* control = static_cast<QZCCUQZControl*>(argument);
  while (!control->stopFlag_.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPassIntervalMillis));
    control->runPass();
  }
  return 0;
}

// Takes every queued event under the queue lock and handles them without it, so that engine
// calls and pauses never hold up the producers (the engine's event thread among them).
void QZCCUQZControl::runPass() {
  {
    EventQueue& queue = eventQueue();
    std::lock_guard<qz::QZMutex> guard(queue.lock);
    if (queue.events.empty()) return;
    // pass_ is empty here, because the loop below drains it before returning. The swap therefore
    // leaves the producers an empty queue, and the lock is held equally short however many events
    // were waiting.
    pass_.swap(queue.events);
  }
  // Handlers can append to pass_ through queueSelfEvent, so the loop tests for empty each time.
  // The event is moved out before pop_front, so that it lives until its handler returns.
  while (!pass_.empty()) {
    std::unique_ptr<QZCCUReceiveEvent> event = std::move(pass_.front());
    pass_.pop_front();
    if (event) dispatch(event.get());
  }
}

void QZCCUQZControl::dispatch(QZCCUReceiveEvent* event) {
  switch (event->category) {
    case QZCCU_EVENT_CATEGORY_UI_COMMAND:
      processUICommandEvent(event);
      break;
    case QZCCU_EVENT_CATEGORY_NOTIFICATION:
      processNotificationEvent(event);
      break;
    case QZCCU_EVENT_CATEGORY_SELF: {
      // The category only routes the event; the cast checks its real type, and an event of another
      // type is dropped.
      const auto* self = dynamic_cast<const QZCCUSelfEvent*>(event);
      if (self && self->type == QZCCU_SELF_EVENT_CONNECTION_FAILURE) processSelfEventConnectionFailure();
      break;
    }
    default:
      break;
  }
}

// Appends to the pass being drained: the event runs after those already taken, but before anything
// still in the shared queue. pass_ has no lock, so this may be called only on the CCU thread.
void QZCCUQZControl::queueSelfEvent(std::unique_ptr<QZCCUReceiveEvent> event) { pass_.push_back(std::move(event)); }

// Handlers call this before they change anything, so the number logged is the state they were
// entered with.
void QZCCUQZControl::logHandler(const char* name) const {
  logger()->logAt(QZ_LOG_DEBUG, name, __LINE__, "[QZControl] %s::%d", name, state_.load());
}

// ---- Requests ----------------------------------------------------------------------------

void QZCCUQZControl::start() {
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::start", __LINE__, "[Internal] Call CCU::start()");
  // Only queues the request. Whether it is acted on is decided on the CCU thread, by the state at
  // that time.
  pushEvent(new QZCCUUICommandEvent(QZCCU_UI_COMMAND_START));
}

void QZCCUQZControl::stop() {
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::stop", __LINE__, "[Internal] Call CCU::stop()");
  pushEvent(new QZCCUUICommandEvent(QZCCU_UI_COMMAND_STOP));
}

void QZCCUQZControl::sendExtCommand(const char* text) {
  if (!text) {
    logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::sendExtCommand", __LINE__, "Invalid Param");
    return;
  }
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::sendExtCommand", __LINE__, "sendExtCommand called %s",
                  text);
  // Queued in any state, but the text goes to the engine only if the session is CASTING when the
  // CCU thread handles the event.
  pushEvent(new QZCCUUICommandEventExCommand(text));
}

void QZCCUQZControl::setRetryCondition(int seconds) {
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::setRetryCondition", __LINE__, "retry limit set to %d",
                  seconds);
  retryLimitSeconds_.store(seconds);
  reconnectionStart_.store(0);
}

// Takes ownership before locking, so the event is freed even if push_back throws. It needs the
// shared queue but no instance, and it wakes nobody: the CCU thread finds the event on a later
// pass.
void QZCCUQZControl::pushEvent(QZCCUReceiveEvent* event) {
  std::unique_ptr<QZCCUReceiveEvent> owned(event);
  EventQueue& queue = eventQueue();
  std::lock_guard<qz::QZMutex> guard(queue.lock);
  queue.events.push_back(std::move(owned));
}

// ---- Listener registry -------------------------------------------------------------------

void QZCCUQZControl::addListener(QZCCUListener* listener) {
  if (!listener) return;
  ListenerRegistry& registry = listenerRegistry();
  std::lock_guard<qz::QZMutex> guard(registry.lock);
  // A listener entered twice would get each event twice, and a single removeListener would leave
  // the second entry behind.
  for (QZCCUListener* known : registry.listeners) {
    if (known == listener) return;
  }
  registry.listeners.push_back(listener);
}

// Waits for the lock that walkListeners holds during its calls, so a walk on another thread has
// ended before the entry goes. A listener that is not registered changes nothing.
void QZCCUQZControl::removeListener(QZCCUListener* listener) {
  ListenerRegistry& registry = listenerRegistry();
  std::lock_guard<qz::QZMutex> guard(registry.lock);
  for (auto entry = registry.listeners.begin(); entry != registry.listeners.end(); ++entry) {
    if (*entry == listener) {
      registry.listeners.erase(entry);
      return;
    }
  }
}

// The slots run on the calling thread before this returns, so the event may lie on the caller's
// stack.
void QZCCUQZControl::notifyUIEvent(const QZCCUUINotifyEvent* event) {
  if (!event) return;
  walkListeners([event](QZCCUListener& listener) {
    if (listener.onNotifyUIEvent) listener.onNotifyUIEvent(event);
  });
}

// ---- Engine callbacks --------------------------------------------------------------------

void QZCCUQZControl::onCastNotify(int code, int param, const void* data) {
  int kind = QZCCU_NOTIFICATION_OTHER;
  int detail = QZCCU_DETAIL_NONE;
  // Converted here in the callback, so the versions are asked for while the notification is being
  // delivered; the CCU thread gets only the finished kind and detail.
  convertCastNotify(code, param, &kind, &detail);
  // Frame notifications are left out, as one line per frame would bury the others.
  if (code != QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED) {
    const char* name = getCastNotifyName(code);
    logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::onCastNotify", __LINE__,
                    "[Internal] Notify from CC : %s (%d) / %d", name ? name : "", param, detail);
  }
  if (kind == QZCCU_NOTIFICATION_STARTED) {
    if (!data) {
      logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::onCastNotify", __LINE__, "started without a cast id");
    }
    // The id is copied because the event is handled later on another thread, when data may be
    // gone. With null data the event is still queued, with an empty id, so the session can still
    // reach CASTING.
    pushEvent(new QZCCUNotificationStartedEvent(
        detail, copyBounded(static_cast<const char*>(data), QZCCUNotificationStartedEvent::kCastIdLimit)));
  } else if (kind == QZCCU_NOTIFICATION_VIDEO_FRAME) {
    // Unlike a start, a frame notification is of no use without its record, so it is dropped.
    if (!data) {
      logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::onCastNotify", __LINE__, "frame without information");
      return;
    }
    // The extra lies inside the engine's event record, with no alignment promised: copy bytes.
    CM_VideoFrameNotifyInfo info;
    std::memcpy(&info, data, sizeof(info));
    pushEvent(new QZCCUNotificationVideoFrameEvent(detail, info));
  } else {
    pushEvent(new QZCCUNotificationEvent(kind, detail));
  }
}

// Bypasses the queue: listeners run on the engine's thread under the registry lock, and the frame
// is passed on without a copy.
void QZCCUQZControl::onVideoFrame(const CM_VideoPushData* frame) {
  if (!getInstance()) return;
  const QZCCUVideoFrameEvent event(frame);
  walkListeners([&event](QZCCUListener& listener) {
    if (listener.onVideoFrameReceived) listener.onVideoFrameReceived(&event);
  });
}

void QZCCUQZControl::onExtCommand(int kind, const CM_ExtCmdData* data, int value) {
  const QZCCUExtCommandEvent event = {kind, extCommandKindName(kind), data, value};
  if (!getInstance()) return;
  // The state is not looked at, so listeners get board commands in whatever state the session is.
  walkListeners([&event](QZCCUListener& listener) {
    if (listener.onExtCommandReceived) listener.onExtCommandReceived(&event);
  });
}

// ---- Conversions (engine event thread) ---------------------------------------------------

const char* QZCCUQZControl::getCastNotifyName(int code) {
  // Indexed by code, so the order must match the QZ_CAST_NOTIFY values counted from 0. With 18
  // names, code 17 gives the last one, while 18 and -1 give null, which onCastNotify logs as an
  // empty text.
  static const char* const names[] = {
      "QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START",
      "QZ_CAST_NOTIFY_STATUS_SERVER_RECONNECT_START",
      "QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED",
      "QZ_CAST_NOTIFY_STATUS_SWITCHING",
      "QZ_CAST_NOTIFY_STATUS_STARTED",
      "QZ_CAST_NOTIFY_STATUS_FINISHED",
      "QZ_CAST_NOTIFY_STATUS_WAITING",
      "QZ_CAST_NOTIFY_STATUS_ENGINE_RETRYING",
      "QZ_CAST_NOTIFY_STATUS_ENGINE_RECOVERED",
      "QZ_CAST_NOTIFY_SERVER_CONNECT_ERR",
      "QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR",
      "QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR",
      "QZ_CAST_NOTIFY_ENGINE_ERR_NOTIFY",
      "QZ_CAST_NOTIFY_SYSTEM_ERR",
      "QZ_CAST_NOTIFY_SYSTEM_WARN",
      "QZ_CAST_NOTIFY_START_VIDEO_UPLOAD",
      "QZ_CAST_NOTIFY_STOP_VIDEO_UPLOAD",
      "QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED",
  };
  if (code < 0 || code >= static_cast<int>(sizeof(names) / sizeof(names[0]))) return nullptr;
  return names[code];
}

// Reduces engine codes to the kinds the CCU thread handles. Only the two server answers can set a
// detail; a code without a case becomes OTHER, on which processNotificationEvent does nothing.
void QZCCUQZControl::convertCastNotify(int code, int param, int* kind, int* detail) {
  *detail = QZCCU_DETAIL_NONE;
  switch (code) {
    case QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED:
    case QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR: {
      std::string qztpVersion;
      std::string extCmdVersion;
      // Versions are fetched for a connect only. With an error answer both stay empty, so a param
      // of 200, 209 or 210 then becomes kServerResultNotAccepted.
      if (code == QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED) getServerVersion(&qztpVersion, &extCmdVersion);
      *kind = code == QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED ? QZCCU_NOTIFICATION_SERVER_CONNECTED
                                                             : QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR;
      // The result can replace the kind just set: SERVER_CONNECTED with param 401 ends as
      // SERVER_RESPONSE_ERROR with the detail INCORRECT_PASSCODE.
      convertServerResult(checkServerResult(param, qztpVersion, extCmdVersion), kind, detail);
      break;
    }
    case QZ_CAST_NOTIFY_STATUS_STARTED:
      *kind = QZCCU_NOTIFICATION_STARTED;
      break;
    case QZ_CAST_NOTIFY_STATUS_FINISHED:
      *kind = QZCCU_NOTIFICATION_FINISHED;
      break;
    case QZ_CAST_NOTIFY_SERVER_CONNECT_ERR:
      *kind = QZCCU_NOTIFICATION_SERVER_CONNECT_ERROR;
      break;
    case QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR:
      *kind = QZCCU_NOTIFICATION_ENGINE_CONNECT_ERROR;
      break;
    case QZ_CAST_NOTIFY_SYSTEM_ERR:
      *kind = QZCCU_NOTIFICATION_SYSTEM_ERROR;
      break;
    case QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED:
      *kind = QZCCU_NOTIFICATION_VIDEO_FRAME;
      break;
    default:
      *kind = QZCCU_NOTIFICATION_OTHER;
      break;
  }
}

void QZCCUQZControl::getServerVersion(std::string* qztpVersion, std::string* extCmdVersion) {
  // Both buffers start zeroed and are read to one byte short of their size, so a completely filled
  // buffer is still cut in bounds.
  char qztp[12] = {};
  char extCmd[7] = {};
  const int result = getActiveEngineVersion(qztp, extCmd);
  // Empty versions make checkServerResult turn 200, 209 and 210 into kServerResultNotAccepted, so
  // a failure here counts as a failed connection.
  if (result != 0) {
    logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::getServerVersion", __LINE__,
                    "Can not getActiveEngineVersion %d\n", result);
    qztpVersion->clear();
    extCmdVersion->clear();
    return;
  }
  // The size is tested before substr, which throws when the offset lies beyond the end of the
  // text.
  const std::string fullQztp = copyBounded(qztp, sizeof(qztp) - 1);
  *qztpVersion = fullQztp.size() > kQztpVersionOffset ? fullQztp.substr(kQztpVersionOffset, kQztpVersionLimit) : "";
  *extCmdVersion = copyBounded(extCmd, sizeof(extCmd) - 1);
}

// A success counts only with versions to back it: 200 without qztpVersion is not accepted, and 200
// with it but without extCmdVersion is lowered to 210, the server-incompatible warning. 209 and
// 210 need both. The listed refusals pass unchanged, and any other number becomes
// kServerResultNotAccepted.
int QZCCUQZControl::checkServerResult(int result, const std::string& qztpVersion, const std::string& extCmdVersion) {
  switch (result) {
    case 200:
      if (qztpVersion.empty()) return kServerResultNotAccepted;
      return extCmdVersion.empty() ? 210 : 200;
    case 209:
    case 210:
      return qztpVersion.empty() || extCmdVersion.empty() ? kServerResultNotAccepted : result;
    case 202:
    case 401:
    case 406:
    case 500:
    case 501:
    case 503:
      return result;
    default:
      return kServerResultNotAccepted;
  }
}

void QZCCUQZControl::convertServerResult(int result, int* kind, int* detail) {
  struct Row {
    int result;
    int kind;
    int detail;
  };
  // Each value checkServerResult can return has a row. A result newly let through there needs one
  // here too, or the kind set by convertCastNotify stays and the detail remains NONE.
  static const Row rows[] = {
      {200, QZCCU_NOTIFICATION_SERVER_CONNECTED, QZCCU_DETAIL_COMPATIBLE},
      {209, QZCCU_NOTIFICATION_SERVER_CONNECTED, QZCCU_DETAIL_CLIENT_INCOMPATIBLE_WARNING},
      {210, QZCCU_NOTIFICATION_SERVER_CONNECTED, QZCCU_DETAIL_SERVER_INCOMPATIBLE_WARNING},
      {202, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_INVALID_SESSION},
      {401, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_INCORRECT_PASSCODE},
      {406, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_CLIENT_TOO_OLD},
      {500, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_SERVER_ERROR},
      {501, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_SERVER_TOO_OLD},
      {503, QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR, QZCCU_DETAIL_MAX_PARTICIPANTS},
      {kServerResultNotAccepted, QZCCU_NOTIFICATION_SERVER_CONNECT_ERROR, QZCCU_DETAIL_ANSWER_NOT_ACCEPTED},
  };
  for (const Row& row : rows) {
    if (row.result == result) {
      *kind = row.kind;
      *detail = row.detail;
      return;
    }
  }
}

// ---- UI commands -------------------------------------------------------------------------

void QZCCUQZControl::processUICommandEvent(QZCCUReceiveEvent* event) {
  const auto* command = dynamic_cast<const QZCCUUICommandEvent*>(event);
  if (!command) return;
  switch (command->command) {
    case QZCCU_UI_COMMAND_START:
      processUICommandEventStart();
      break;
    case QZCCU_UI_COMMAND_STOP:
      processUICommandEventStop();
      break;
    case QZCCU_UI_COMMAND_PAUSE:
      processUICommandEventPause();
      break;
    case QZCCU_UI_COMMAND_RESUME:
      processUICommandEventResume();
      break;
    case QZCCU_UI_COMMAND_SEND_EXT_COMMAND:
      // The event itself is passed on, because the text sits in the derived class and not in
      // command.
      processUICommandEventSendExtCommand(event);
      break;
    default:
      break;
  }
}

void QZCCUQZControl::processUICommandEventStart() {
  logHandler("qz_client::QZCCUQZControl::processUICommandEventStart");
  // A start counts only from CREATED or IDLE; in a paused or reconnecting session it is ignored.
  if (isSessionState()) return;
  // Set before connecting, because a connect that fails at once queues a failure event that is
  // ignored outside a session, and the compatibility of the server is stored only while
  // CONNECTING.
  state_.store(QZCCU_STATE_CONNECTING);
  connect();
}

void QZCCUQZControl::processUICommandEventStop() {
  logHandler("qz_client::QZCCUQZControl::processUICommandEventStop");
  if (isSessionState()) enterIdleAndEnd();
}

void QZCCUQZControl::processUICommandEventPause() {
  logHandler("qz_client::QZCCUQZControl::processUICommandEventPause");
  if (state_.load() != QZCCU_STATE_CASTING) return;
  // The session stays open: the requested cast id and serverCompatibility_ are kept for the
  // resume, whereas endSession clears the id.
  state_.store(QZCCU_STATE_PAUSED);
  qzccm_client_disconnect();
}

void QZCCUQZControl::processUICommandEventResume() {
  logHandler("qz_client::QZCCUQZControl::processUICommandEventResume");
  // state_ stays PAUSED until the engine reports STARTED. A connect error notified before that
  // starts a reconnection.
  if (state_.load() == QZCCU_STATE_PAUSED) resume();
}

void QZCCUQZControl::processUICommandEventSendExtCommand(QZCCUReceiveEvent* event) {
  logHandler("qz_client::QZCCUQZControl::processUICommandEventSendExtCommand");
  if (state_.load() != QZCCU_STATE_CASTING) return;
  const auto* command = dynamic_cast<const QZCCUUICommandEventExCommand*>(event);
  if (!command) {
    logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::processUICommandEventSendExtCommand", __LINE__,
                    "Invalid Param");
    return;
  }
  actSendExtCommand(command->text);
}

// data borrows the bytes of text, and size leaves out the terminator, so text must live until the
// engine call returns. A failed send is logged and not repeated.
void QZCCUQZControl::actSendExtCommand(const std::string& text) {
  CM_ExtCmdData data = {};
  data.size = static_cast<int32_t>(text.size());
  data.data = text.data();
  const int result = qzccm_client_send_ext_cmd(&data);
  if (result != 0) {
    logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::actSendExtCommand", __LINE__,
                    "qzccm_client_send_ext_cmd failed - %d", result);
    return;
  }
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::actSendExtCommand", __LINE__, "send ext cmd:\n%s",
                  text.c_str());
}

// ---- Notifications -----------------------------------------------------------------------

void QZCCUQZControl::processNotificationEvent(QZCCUReceiveEvent* event) {
  const auto* notification = dynamic_cast<const QZCCUNotificationEvent*>(event);
  if (!notification) return;
  switch (notification->kind) {
    case QZCCU_NOTIFICATION_STARTED:
      processNotificationStatusStarted(notification);
      break;
    case QZCCU_NOTIFICATION_ENGINE_CONNECT_ERROR:
      processNotificationEngineConnectError();
      break;
    case QZCCU_NOTIFICATION_SERVER_CONNECT_ERROR:
      processNotificationServerConnectError();
      break;
    case QZCCU_NOTIFICATION_SERVER_RESPONSE_ERROR:
      processNotificationServerResponseError(notification);
      break;
    case QZCCU_NOTIFICATION_SYSTEM_ERROR:
      processNotificationSystemError();
      break;
    case QZCCU_NOTIFICATION_FINISHED:
      processNotificationStatusFinished();
      break;
    case QZCCU_NOTIFICATION_VIDEO_FRAME:
      processNotificationVideoFrame(notification);
      break;
    case QZCCU_NOTIFICATION_SERVER_CONNECTED:
      processNotificationServerConnected(notification);
      break;
    default:
      break;
  }
}

void QZCCUQZControl::processNotificationStatusStarted(const QZCCUNotificationEvent* event) {
  logHandler("qz_client::QZCCUQZControl::processNotificationStatusStarted");
  const auto* started = dynamic_cast<const QZCCUNotificationStartedEvent*>(event);
  if (!isSessionState() || !started) return;
  // Listeners hear the result while state_ still holds its old value. A command they send from the
  // slot is only queued, so it is handled in a later pass, when CASTING is set.
  notifyConnectionResult();
  state_.store(QZCCU_STATE_CASTING);
  applyStartedEvent(started);
}

void QZCCUQZControl::processNotificationEngineConnectError() {
  logHandler("qz_client::QZCCUQZControl::processNotificationEngineConnectError");
  const int state = state_.load();
  // Only a running or paused cast is reconnected. In RECONNECTING this error ends the session at
  // once, while a server connect error in that state is retried.
  if (state == QZCCU_STATE_CASTING || state == QZCCU_STATE_PAUSED) {
    state_.store(QZCCU_STATE_RECONNECTING);
    startReconnection();
  } else if (isSessionState()) {
    raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE);
    enterIdleAndEnd();
  }
}

void QZCCUQZControl::processNotificationServerConnectError() {
  logHandler("qz_client::QZCCUQZControl::processNotificationServerConnectError");
  switch (state_.load()) {
    // A first connection that fails is reported without a retry; reconnection is for a session
    // that was already up.
    case QZCCU_STATE_CONNECTING:
      raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE);
      enterIdleAndEnd();
      break;
    case QZCCU_STATE_CASTING:
    case QZCCU_STATE_PAUSED:
      state_.store(QZCCU_STATE_RECONNECTING);
      startReconnection();
      break;
    case QZCCU_STATE_RECONNECTING:
      // The state stays RECONNECTING, so the next such error comes back here until the time limit
      // ends the series.
      retryStep();
      break;
    default:
      break;
  }
}

void QZCCUQZControl::processNotificationServerResponseError(const QZCCUNotificationEvent* event) {
  logHandler("qz_client::QZCCUQZControl::processNotificationServerResponseError");
  // Only this detail can lead to a reconnection; the others, such as a wrong passcode, end the
  // session. While CONNECTING a server error ends it too, and is raised as CONNECTION_FAILURE
  // because the refusal table has no row for it.
  const bool serverError = event->detail == QZCCU_DETAIL_SERVER_ERROR;
  switch (state_.load()) {
    case QZCCU_STATE_CONNECTING:
      refuse(event->detail);
      break;
    case QZCCU_STATE_CASTING:
    case QZCCU_STATE_PAUSED:
      if (!serverError) {
        refuse(event->detail);
        break;
      }
      state_.store(QZCCU_STATE_RECONNECTING);
      startReconnection();
      break;
    case QZCCU_STATE_RECONNECTING:
      if (serverError) {
        retryStep();
      } else {
        refuse(event->detail);
      }
      break;
    default:
      break;
  }
}

void QZCCUQZControl::processNotificationSystemError() {
  logHandler("qz_client::QZCCUQZControl::processNotificationSystemError");
  // Raised in any state; the session itself goes on unchanged.
  raiseUIEvent(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR);
}

void QZCCUQZControl::processNotificationStatusFinished() {
  logHandler("qz_client::QZCCUQZControl::processNotificationStatusFinished");
  // A FINISHED that arrives after a stop or a failure would otherwise raise CAST_FINISHED for a
  // session already ended.
  if (!isSessionState()) return;
  raiseUIEvent(QZCCU_UI_EVENT_TYPE_CAST_FINISHED);
  enterIdleAndEnd();
}

void QZCCUQZControl::processNotificationVideoFrame(const QZCCUNotificationEvent* event) {
  logHandler("qz_client::QZCCUQZControl::processNotificationVideoFrame");
  const auto* frame = dynamic_cast<const QZCCUNotificationVideoFrameEvent*>(event);
  // Frame notifications queued before a pause or a reconnection are dropped here and do not count
  // as delays.
  if (state_.load() != QZCCU_STATE_CASTING || !frame) return;
  testVideoDelay(frame->info);
  frameLog_.logFrame(frame->info);
}

void QZCCUQZControl::processNotificationServerConnected(const QZCCUNotificationEvent* event) {
  logHandler("qz_client::QZCCUQZControl::processNotificationServerConnected");
  // Only the first connect sets this. A resume or reconnection runs in another state and keeps the
  // value, which the next STARTED then reports again.
  if (state_.load() == QZCCU_STATE_CONNECTING) serverCompatibility_ = event->detail;
}

void QZCCUQZControl::processSelfEventConnectionFailure() {
  logHandler("qz_client::QZCCUQZControl::processSelfEventConnectionFailure");
  // Events taken earlier in the same pass run first and may have stopped the session; the check
  // then keeps a needless failure from the UI.
  if (isSessionState()) connectionFailure();
}

// ---- Connection --------------------------------------------------------------------------

bool QZCCUQZControl::isSessionState() const {
  const int state = state_.load();
  return state != QZCCU_STATE_CREATED && state != QZCCU_STATE_IDLE;
}

void QZCCUQZControl::connect() {
  logConnectionStart();
  // Forgets the last session's answer, so that a STARTED without a new SERVER_CONNECTED cannot
  // report it.
  serverCompatibility_ = kUnknownCompatibility;
  connectEngine();
}

void QZCCUQZControl::resume() {
  logConnectionStart();
  // serverCompatibility_ is not reset as in connect: it is stored only while CONNECTING, so after
  // a reset here the STARTED of a resume would raise no connection event.
  connectEngine();
}

void QZCCUQZControl::startReconnection() {
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::startReconnection", __LINE__,
                  "[Connect] Reconnection start");
  // Set once per reconnection and left alone by retryConnection, so the limit covers the whole
  // series and not a single attempt.
  reconnectionStart_.store(qz::getCurrentTimeMillis());
  // Only the connection is dropped. The requested cast id stays set, so connecting again can still
  // name the running cast.
  qzccm_client_disconnect();
  connectEngine();
}

void QZCCUQZControl::retryConnection() {
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::retryConnection", __LINE__, "[Connect] Reconnection start");
  qzccm_client_disconnect();
  connectEngine();
}

void QZCCUQZControl::retryStep() {
  // The test also does the waiting: when time is left it returns after the retry pause, and the
  // new attempt follows.
  if (!isReconnectionTimeout()) {
    retryConnection();
    return;
  }
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::retryStep", __LINE__, "[Connect] Reconnection time out");
  state_.store(QZCCU_STATE_IDLE);
  connectionFailure();
}

void QZCCUQZControl::connectEngine() {
  const int result = qzccm_client_connect();
  if (result == 0) return;
  logger()->logAt(QZ_LOG_ERROR, "qz_client::QZCCUQZControl::connect", __LINE__, "qzccm_client_connect failed - %d",
                  result);
  // Queued and not handled here, so the calling handler finishes first. This event ends the
  // session even during a reconnection; only errors the engine notifies later are retried.
  queueSelfEvent(std::unique_ptr<QZCCUReceiveEvent>(new QZCCUSelfEvent(QZCCU_SELF_EVENT_CONNECTION_FAILURE)));
}

void QZCCUQZControl::logConnectionStart() const {
  // The mask has a fixed length, so the log shows neither the passcode nor how long it is.
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::connect", __LINE__,
                  "[Connect] Connection start (IP= %s, Passcode= %s)", boardAddress().c_str(), kMaskedPasscode);
}

// The pause of a retry runs without any lock held: producers keep queueing meanwhile.
bool QZCCUQZControl::isReconnectionTimeout() {
  // With a limit of 30 seconds, 29999 ms elapsed still gives a pause and another attempt, and
  // 30000 ms ends the series. The pause comes after the test, so the last attempt can begin past
  // the limit.
  const uint64_t elapsed = qz::getCurrentTimeMillis() - reconnectionStart_.load();
  if (elapsed >= static_cast<uint64_t>(retryLimitSeconds_.load()) * 1000) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMillis));
  return false;
}

void QZCCUQZControl::connectionFailure() {
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::connectionFailure", __LINE__,
                  "[Connect] Connection failure");
  raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE);
  enterIdleAndEnd();
}

void QZCCUQZControl::refuse(int detail) {
  // The reason is raised before the session is closed, so listeners learn it while state_ still
  // shows the old state.
  actServerResponseError(detail);
  enterIdleAndEnd();
}

void QZCCUQZControl::enterIdleAndEnd() {
  // Once the state is IDLE, connection errors, STARTED and FINISHED still waiting in the queue are
  // ignored, so one session does not end twice.
  state_.store(QZCCU_STATE_IDLE);
  endSession();
}

void QZCCUQZControl::endSession() {
  // Cleared so that the next start does not ask for the cast of the session now ending.
  setRequestedCastId(std::string());
  qzccm_client_disconnect();
}

void QZCCUQZControl::notifyConnectionResult() {
  switch (serverCompatibility_) {
    case QZCCU_DETAIL_COMPATIBLE:
      raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS);
      break;
    case QZCCU_DETAIL_CLIENT_INCOMPATIBLE_WARNING:
      raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_CLIENT_INCOMPATIBLE);
      break;
    case QZCCU_DETAIL_SERVER_INCOMPATIBLE_WARNING:
      raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_WARNING_SERVER_INCOMPATIBLE);
      break;
    // Reached when no SERVER_CONNECTED came before STARTED. Nothing is raised then, yet the
    // session still becomes CASTING.
    default:
      break;
  }
}

void QZCCUQZControl::actServerResponseError(int detail) {
  struct Refusal {
    int detail;
    const char* message;
    int type;
  };
  static const Refusal refusals[] = {
      {QZCCU_DETAIL_INCORRECT_PASSCODE, "failed to join due to incorrect passcode", QZCCU_UI_EVENT_TYPE_AUTH_FAILURE},
      {QZCCU_DETAIL_INVALID_SESSION, "failed to join due to invalid session", QZCCU_UI_EVENT_TYPE_INVALID_SESSION},
      {QZCCU_DETAIL_MAX_PARTICIPANTS, "failed to join due to max participants", QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT},
      {QZCCU_DETAIL_SERVER_TOO_OLD, "cannot communicate with server, since server version is old",
       QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE},
      {QZCCU_DETAIL_CLIENT_TOO_OLD, "cannot communicate with server, since client version is old",
       QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE},
  };
  for (const Refusal& refusal : refusals) {
    if (refusal.detail == detail) {
      logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::actServerResponseError", __LINE__, "%s",
                      refusal.message);
      raiseUIEvent(refusal.type);
      return;
    }
  }
  // Details without a row, SERVER_ERROR among them, are raised as a plain connection failure, so
  // the UI hears of each refusal.
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::actServerResponseError", __LINE__,
                  "invalid response error!  error = %d", detail);
  raiseUIEvent(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE);
}

void QZCCUQZControl::applyStartedEvent(const QZCCUNotificationStartedEvent* event) {
  // Keeps the id for later connects of this session; an empty one clears the request.
  setRequestedCastId(event->castId);
  frameLog_.restart();
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::applyStartedEvent", __LINE__,
                  "[Connect] Connection success (CastID= %s)", event->castId.c_str());
}

// A receive time before the encode time is clock skew, not a delay.
void QZCCUQZControl::testVideoDelay(const CM_VideoFrameNotifyInfo& frame) {
  // Both sides of the test are signed: received at 1000 and encoded at 1010 gives -10, which stays
  // below the limit, while an unsigned comparison would see a huge delay.
  const int64_t delay = static_cast<int64_t>(frame.receiveCTime - frame.encodeCTime);
  if (delay < static_cast<int64_t>(kVideoDelayLimitMillis)) return;
  logger()->logAt(QZ_LOG_INFO, "qz_client::QZCCUQZControl::testVideoDelay", __LINE__, "[Connect] Video frame delayed");
  // Raised for each late frame, so listeners must expect it many times in a row.
  raiseUIEvent(QZCCU_UI_EVENT_TYPE_VIDEO_DELAYED);
}

void QZCCUQZControl::raiseUIEvent(int type) {
  logger()->logAt(QZ_LOG_DEBUG, "qz_client::QZCCUQZControl::raiseUIEvent", __LINE__, "[QZControl] notify %s",
                  QZCCUEventUtil::convertUINotifyEventType2String(type));
  const QZCCUUINotifyEvent event = {type, 0};
  // Called directly on the CCU thread, so a slow listener delays the events still waiting in the
  // pass.
  notifyUIEvent(&event);
}

// Written and read (by qzccm_client_connect) on the CCU thread only.
void QZCCUQZControl::setRequestedCastId(const std::string& castId) {
  if (castId.empty()) {
    g_pRequestedCastId = nullptr;
    requestedCastId_[0] = '\0';
    return;
  }
  // A longer id is cut to leave room for the terminator. The pointer is set after the text is
  // complete, and it stays valid because the control is never destroyed.
  const size_t length = std::min(castId.size(), sizeof(requestedCastId_) - 1);
  std::memcpy(requestedCastId_, castId.data(), length);
  requestedCastId_[length] = '\0';
  g_pRequestedCastId = requestedCastId_;
}

}  // namespace qz_client
