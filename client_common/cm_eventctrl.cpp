/*
 * Turns requests and errors from any thread into queued events, and turns each taken event back
 * into a handler or application call. Producers go through cm_eventctrl_enqueue, which tags the
 * event with the calling thread's session so that the queue can drop it if that session has ended.
 * The event thread takes a record and hands it to cm_eventctrl_execute, which checks its lengths
 * and picks the handler. Errors and the end of a cast share one state, of which only the first
 * entry is reported until it is cleared. Everything hangs off g_control, so initialization must
 * come first.
 */
#include "client_common/cm_eventctrl.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "client_common/cm_env.h"
#include "client_common/cm_equeue.h"
#include "client_common/cm_result.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

// 10,485,760 bytes for the whole ring, heads included; cm_eventctrl_notifyStatus also uses it as
// the upper bound for an extra.
constexpr uint32_t kEventQueueSize = 10 * 1024 * 1024;
// Characters without the terminator, so buffers are declared one larger.
constexpr uint32_t kCastIdLength = 32;

// Callers only learn whether the state is clear; the other values record which cause came first.
enum ErrorState {
  kErrorClear = 0,
  kCastFinished = 1,
  kServerConnectError = 2,
  kServerResponseError = 3,
  kEngineConnectError = 4,
  kOtherError = 6,
};

// Lives in zeroed raw memory and no constructor runs, so all-zero bytes must stay a valid start
// for each field: no handlers, no callback, error state clear. errorLock guards errorState alone.
struct EventControl {
  CM_EventQueue queue;
  void* errorLock;
  int errorState;
  CM_EventHandlers handlers;
  CM_CastNotifyFunc castNotify;
};

// Created by cm_eventctrl_initialize before any engine thread exists; lives for the process.
EventControl* g_control = nullptr;
// The session the queue is open for, 0 between sessions; written under the queue lock.
std::atomic<uint32_t> g_openSession{0};

// The notification (status, result) for an error kind and its failure code.
struct Notification {
  int status;
  int result;
};

// Only a server response error passes its code through. The two connect kinds reduce the code to
// one of two results, and the remaining kinds ignore it. An unknown kind, or
// CM_ERROR_KIND_SYSTEM_0, becomes a system error with CM_RESULT_INTERNAL_ERROR.
Notification notificationFor(int kind, int code) {
  int connectResult = (code == CM_RESULT_NO_ANSWER) ? CM_RESULT_BAD_ANSWER : CM_RESULT_NO_ANSWER;
  switch (kind) {
    case CM_ERROR_KIND_SYSTEM_1:
      return {QZ_CAST_NOTIFY_SYSTEM_ERR, CM_RESULT_SOCKET_ERROR};
    case CM_ERROR_KIND_SYSTEM_2:
      return {QZ_CAST_NOTIFY_SYSTEM_ERR, CM_RESULT_NO_SOCKET};
    case CM_ERROR_KIND_SYSTEM_3:
      return {QZ_CAST_NOTIFY_SYSTEM_ERR, CM_RESULT_CONNECT_ERROR};
    case CM_ERROR_KIND_SERVER_CONNECT:
      return {QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, connectResult};
    case CM_ERROR_KIND_SERVER_RESPONSE:
      return {QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, code};
    case CM_ERROR_KIND_ENGINE_CONNECT:
      return {QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR, connectResult};
    case CM_ERROR_KIND_ENGINE_NOTIFY:
      return {QZ_CAST_NOTIFY_ENGINE_ERR_NOTIFY, CM_RESULT_SESSION_REFUSED};
    default:
      return {QZ_CAST_NOTIFY_SYSTEM_ERR, CM_RESULT_INTERNAL_ERROR};
  }
}

int errorStateFor(int kind) {
  switch (kind) {
    case CM_ERROR_KIND_SERVER_CONNECT:
      return kServerConnectError;
    case CM_ERROR_KIND_SERVER_RESPONSE:
      return kServerResponseError;
    case CM_ERROR_KIND_ENGINE_CONNECT:
      return kEngineConnectError;
    default:
      return kOtherError;
  }
}

// Sets the error state when it is clear; true when this call set it. Checked under the lock, so
// that a thread going stale meanwhile sets it before the disconnect clears it.
bool enterErrorState(int state) {
  // The guard ends with this function, so the callers set the network stat and queue the
  // notification without holding errorLock.
  CM_SectionGuard guard(g_control->errorLock);
  if (cm_eventctrl_isStale()) return false;
  bool first = (g_control->errorState == kErrorClear);
  if (first) g_control->errorState = state;
  return first;
}

// The entry is optional and, unlike in call(), its absence is not logged.
void setNetworkStat(int stat) {
  if (g_control->handlers.setNetworkStat != nullptr) g_control->handlers.setNetworkStat(stat);
}

// A CastID from event data that need not be terminated: its first 32 bytes at most.
void castIdOf(const uint8_t* data, uint32_t length, char (&castId)[kCastIdLength + 1]) {
  // 40 bytes are cut to 32 with the terminator at index 32; a shorter text that brings its own
  // terminator simply ends there. Length 0 gives an empty string.
  uint32_t size = length < kCastIdLength ? length : kCastIdLength;
  std::memcpy(castId, data, size);
  castId[size] = '\0';
}

void notifyCast(const uint8_t* data, uint32_t length) {
  CM_EventQueueRealData real{};
  if (length < sizeof(real)) return;
  std::memcpy(&real, data, sizeof(real));
  // The negative test must precede the cast, which would turn -1 into a huge length. The
  // subtraction cannot wrap because shorter data has already been turned away: 20 bytes of data
  // less the 12-byte head allow an extra of at most 8.
  if (real.extraLength < 0 || static_cast<uint32_t>(real.extraLength) > length - sizeof(real)) return;
  if (g_control->castNotify == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Notify cast callback is NULL.");
    return;
  }
  if (real.extraLength == 0) {
    g_control->castNotify(real.status, real.result, nullptr);
    return;
  }
  // The extra sits at an arbitrary offset of the event's record, and the application reads it
  // as a structure: hand it over from storage aligned for any type.
  alignas(std::max_align_t) uint8_t small[256];
  const uint32_t extraLength = static_cast<uint32_t>(real.extraLength);
  auto* extra = extraLength <= sizeof(small) ? small : static_cast<uint8_t*>(qzpi_malloc(extraLength));
  if (extra == nullptr) return;
  std::memcpy(extra, data + sizeof(real), extraLength);
  g_control->castNotify(real.status, real.result, extra);
  // The copy is gone as soon as the callback returns, so the application must not keep the pointer
  // it was given.
  if (extra != small) qzpi_free(extra);
}

// The command points straight into the event record, so it is valid only during the call, and its
// bytes need not end in a terminator: the receiver has to use the length.
void deliverReceivedCommand(const uint8_t* data, uint32_t length) {
  CM_ExtCmdNotifyFunc notify = g_pExtCmdNotifyFunc;
  if (notify == nullptr) return;
  CM_ExtCmdData command{static_cast<int32_t>(length), reinterpret_cast<const char*>(data)};
  notify(0, &command, 0);
}

// Runs a handler, or logs the step that this engine has no module for.
template <typename Function, typename... Arguments>
void call(Function handler, const char* step, Arguments... arguments) {
  if (handler == nullptr) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "No handler for %s.", step);
    return;
  }
  // The handler's result is discarded: a step that fails does not keep later events from running.
  handler(arguments...);
}

// The CastID is a local copy, valid only while the handler runs. With emptyMeansNone an empty text
// reaches the handler as null; without it the handler gets the empty string itself.
void executeWithCastId(int (*handler)(const char*), const uint8_t* data, uint32_t length, bool emptyMeansNone,
                       const char* step) {
  char castId[kCastIdLength + 1];
  castIdOf(data, length, castId);
  call(handler, step, emptyMeansNone && castId[0] == '\0' ? nullptr : static_cast<const char*>(castId));
}

}  // namespace

// A repeated call keeps the existing control and succeeds. Each failure undoes the earlier steps
// and leaves g_control null, so the call can be tried again.
int cm_eventctrl_initialize(void) {
  if (g_control != nullptr) return CM_RESULT_OK;
  auto* control = static_cast<EventControl*>(qzpi_malloc(sizeof(EventControl)));
  if (control == nullptr) return CM_RESULT_FAILURE;
  qzpi_memset(control, sizeof(EventControl));
  if (cm_equeue_create(&control->queue, kEventQueueSize) != CM_RESULT_OK) {
    qzpi_free(control);
    return CM_RESULT_FAILURE;
  }
  if (qzpi_create_criticalsection(&control->errorLock) != 0) {
    cm_equeue_delete(&control->queue);
    qzpi_free(control);
    return CM_RESULT_FAILURE;
  }
  // Published last, because the other functions take a non-null g_control to mean that the queue
  // and both locks exist.
  g_control = control;
  return CM_RESULT_OK;
}

void cm_eventctrl_setHandlers(const CM_EventHandlers* handlers) {
  if (g_control == nullptr) return;
  // A null table removes all handlers.
  g_control->handlers = handlers != nullptr ? *handlers : CM_EventHandlers{};
}

// Never returns null: before initialization callers get an empty table. Afterwards the pointer
// refers to the live table, which cm_eventctrl_setHandlers overwrites in place.
const CM_EventHandlers* cm_eventctrl_getHandlers(void) {
  static const CM_EventHandlers kNone{};
  return g_control != nullptr ? &g_control->handlers : &kNone;
}

void cm_eventctrl_setCastNotify(CM_CastNotifyFunc castNotify) {
  if (g_control != nullptr) g_control->castNotify = castNotify;
}

int cm_eventctrl_enqueue(uint32_t type, uint32_t value, const void* data, uint32_t dataLength) {
  if (dataLength > 0 && data == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The Parameter 2 is NULL.");
    return CM_RESULT_INVALID_ARGUMENT;
  }
  if (g_control == nullptr) return CM_RESULT_FAILURE;
  // The thread's session travels with the call and is compared under the queue lock, so a session
  // that ends just before the append cannot leak an event into the next one.
  return cm_equeue_enqueueEvent(&g_control->queue, cm_threadutil_threadSession(), type, value, data, dataLength);
}

int cm_eventctrl_notifyStatus(int status, int result, const void* extra, uint32_t extraLength) {
  if (extraLength > 0 && extra == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // Also keeps the sum below from wrapping: an extraLength of 0xFFFFFFFF plus the 12-byte head
  // would come out as 11.
  if (extraLength > kEventQueueSize) return CM_RESULT_BUFFER_FULL;
  // Most notifications carry a small extra (a CastID, a frame record): no allocation for those.
  uint8_t small[256];
  uint32_t length = sizeof(CM_EventQueueRealData) + extraLength;
  // With the 12-byte head, extras of up to 244 bytes fit on the stack.
  auto* data = length <= sizeof(small) ? small : static_cast<uint8_t*>(qzpi_malloc(length));
  if (data == nullptr) return CM_RESULT_BUFFER_ALLOCATION;
  CM_EventQueueRealData real{static_cast<int32_t>(extraLength), result, status};
  std::memcpy(data, &real, sizeof(real));
  if (extraLength > 0) std::memcpy(data + sizeof(real), extra, extraLength);
  int queued = cm_eventctrl_enqueue(CM_EVT_NOTIFY_CAST_STATUS, 0, data, length);
  if (data != small) qzpi_free(data);
  return queued;
}

void cm_eventctrl_openQueue(void* wakeEvent, uint32_t session) {
  if (g_control == nullptr) return;
  // Held around both updates so that g_openSession and the queue's own session change as one step
  // for whoever holds the lock. cm_equeue_open enters the same lock again, so it must allow
  // re-entry by its owner.
  CM_SectionGuard guard(g_control->queue.lock);
  g_openSession.store(session);
  cm_equeue_open(&g_control->queue, wakeEvent, session);
}

void cm_eventctrl_closeQueue(void) {
  if (g_control == nullptr) return;
  CM_SectionGuard guard(g_control->queue.lock);
  // From here on each thread with a non-zero session counts as stale, even before another session
  // opens.
  g_openSession.store(0);
  cm_equeue_close(&g_control->queue);
}

// A thread without a session (0) is never stale. While session 7 is open, a thread of session 6 is
// stale and one of 7 is not. The answer is a snapshot taken without the queue lock and may be
// outdated at once; the append makes its own check under the lock.
bool cm_eventctrl_isStale(void) {
  const uint32_t session = cm_threadutil_threadSession();
  return session != 0 && session != g_openSession.load();
}

int cm_eventctrl_takeEvent(uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length) {
  if (g_control == nullptr) return CM_RESULT_NOTHING;
  return cm_equeue_dequeueEvent(&g_control->queue, buffer, bufferCapacity, length);
}

void cm_eventctrl_execute(const uint8_t* record, uint32_t length) {
  CM_EventQueueData head{};
  if (g_control == nullptr || record == nullptr || length < sizeof(head)) return;
  // Copied out rather than cast, as the record is plain bytes with no promised alignment.
  std::memcpy(&head, record, sizeof(head));
  // The 16-byte head states its own data length, so it is checked against what was really taken: a
  // 48-byte record may claim at most 32. The handlers rely on this bound.
  if (head.dataLength > length - sizeof(head)) return;
  const uint8_t* data = record + sizeof(head);
  const CM_EventHandlers& h = g_control->handlers;
  switch (head.type) {
    case CM_EVT_CONNECT_SERVER:
      call(h.connectToQZServer, "connecting to the server");
      break;
    case CM_EVT_DELETE_SERVER_SESSION:
      call(h.deleteServerSession, "deleting the server session");
      break;
    case CM_EVT_CONNECT_ENGINE:
      executeWithCastId(h.connectToQZEngine, data, head.dataLength, false, "connecting to the engine");
      break;
    case CM_EVT_DISCONNECT_ENGINE:
      // The one event where an empty CastID becomes null, which tells the handler to disconnect
      // the active engine.
      executeWithCastId(h.disconnectQzEngine, data, head.dataLength, true, "disconnecting the engine");
      break;
    case CM_EVT_NOTIFY_CAST_STATUS:
      notifyCast(data, head.dataLength);
      break;
    case CM_EVT_START_PLAYER:
      executeWithCastId(h.startPlayer, data, head.dataLength, false, "starting the player");
      break;
    case CM_EVT_STOP_PLAYER:
      call(h.stopPlayer, "stopping the player");
      break;
    case CM_EVT_SEND_INPUT_INFO:
      call(h.sendInputInfo, "sending input information", head.value, data, head.dataLength);
      break;
    case CCM_EVT_SEND_EXT_CMD:
      call(h.sendExtCmd, "sending an extension command", data, head.dataLength);
      break;
    case CCM_EVT_RECV_EXT_CMD:
      deliverReceivedCommand(data, head.dataLength);
      break;
    case CM_EVT_INIT_VIDEO_UPLOADER:
      call(h.initializeVideoUploader, "initialising the video uploader");
      break;
    case CCM_EVT_START_VIDEO_UPLOAD:
      call(h.startVideoUpload, "starting a video upload", data, head.dataLength);
      break;
    case CM_EVT_STOP_VIDEO_UPLOAD:
      call(h.stopVideoUpload, "stopping a video upload", head.value);
      break;
    case CM_EVT_SEND_DISPLAY_EXTENSION:
      call(h.sendDisplayExtension, "sending a display extension", data, head.dataLength);
      break;
    // Types without a step, such as CM_EVT_NONE and CM_EVT_RESERVED, are ignored without a log
    // entry.
    default:
      break;
  }
}

void cm_eventctrl_onError(int kind, int code) {
  if (g_control == nullptr || !enterErrorState(errorStateFor(kind))) return;
  setNetworkStat(CM_NETWORK_STAT_ERROR);
  Notification notification = notificationFor(kind, code);
  cm_eventctrl_notifyStatus(notification.status, notification.result, nullptr, 0);
}

// Shares the error state with cm_eventctrl_onError, so a connection error that follows a normal
// end is not reported, and an end that follows an error is not either.
void cm_eventctrl_onCastFinished(void) {
  if (g_control == nullptr || !enterErrorState(kCastFinished)) return;
  setNetworkStat(CM_NETWORK_STAT_FINISHED);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_FINISHED, 0, nullptr, 0);
}

bool cm_eventctrl_isErrorState(void) {
  if (g_control == nullptr) return false;
  CM_SectionGuard guard(g_control->errorLock);
  return g_control->errorState != kErrorClear;
}

// Belongs after cm_eventctrl_closeQueue. A thread of the ended session has then either set the
// state before this lock is taken, and it is wiped here, or it finds itself stale and leaves the
// state alone.
void cm_eventctrl_clearErrorState(void) {
  if (g_control == nullptr) return;
  CM_SectionGuard guard(g_control->errorLock);
  g_control->errorState = kErrorClear;
}

// Queues the switch as separate events whose order matters: notification, upload stop, player
// stop, disconnect, connect. It returns the result of queueing the connect. If the session ends
// midway, the remaining events are dropped and still count as queued.
int cm_eventctrl_switchCast(const char* newCastId) {
  if (newCastId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_control == nullptr || cm_eventctrl_isStale()) return CM_RESULT_FAILURE;
  // Must come before the first notification, which it would otherwise throw away with the old
  // events.
  cm_equeue_clear(&g_control->queue, cm_threadutil_threadSession());
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_SWITCHING, 0, nullptr, 0);
  uint8_t captureDeviceId = 0;
  if (cm_env_getActiveVideoUploadInfo(&captureDeviceId) == CM_RESULT_OK) {
    cm_eventctrl_enqueue(CM_EVT_STOP_VIDEO_UPLOAD, captureDeviceId, nullptr, 0);
  }
  cm_eventctrl_enqueue(CM_EVT_STOP_PLAYER, 0, nullptr, 0);
  // Zeroed so that, if no CastID is filled in, the event carries just a terminator, which
  // execution turns into null for the active engine.
  char activeCastId[CM_ENV_ID_SIZE] = {};
  cm_env_getActiveEngineInfo(nullptr, activeCastId, nullptr);
  cm_eventctrl_enqueue(CM_EVT_DISCONNECT_ENGINE, 0, activeCastId, static_cast<uint32_t>(std::strlen(activeCastId) + 1));
  char nextCastId[CM_ENV_ID_SIZE];
  cm_util_copyText(nextCastId, sizeof(nextCastId), newCastId);
  return cm_eventctrl_enqueue(CM_EVT_CONNECT_ENGINE, 0, nextCastId, static_cast<uint32_t>(std::strlen(nextCastId) + 1));
}
