/*
 * Keeps the network state of a session and carries out its steps, from server to engine to cast,
 * through the function pointers given to cm_netmgr_setPeers. The event handlers start the steps;
 * outcomes come back through onServerResult, onConnectStatus and onEngineCommand and go on as
 * events, notifications or state changes. stat says whether the session is in order, substat how
 * far it has come, and blocked, derived from both, decides whether sends go out. passGate lets
 * just the first failure or cast end of a session through. cm_netmgr_initialize has to come first,
 * since without its state connects fail and sends are dropped.
 */
#include "client_common/cm_netmgr.h"

#include <cstring>

#include "client_common/cm_config.h"
#include "client_common/cm_result.h"
#include "client_common/cm_tcpcon.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

// Both are null until cm_netmgr_initialize installs its callbacks as its last step, when the state
// they work on exists.
CM_ConnectStatusFunc g_pConnectStatusFunc = nullptr;
CM_EngineCommandFunc g_pEngineCommandFunc = nullptr;

namespace {

constexpr char kServerLessKey[] = "QZ_SERVER_LESS";
constexpr uint8_t kWaitingCastType = 9;

// stat, substat and blocked are read and changed under the lock once the state is published.
// serverLess is written before that and not changed afterwards, so it is read without the lock.
struct S_CM_NetMgrInfo {
  int stat;
  int substat;
  void* lock;
  int blocked;
  int serverLess;
};

// Created by cm_netmgr_initialize before any engine thread exists; lives for the process.
S_CM_NetMgrInfo* g_netMgr = nullptr;
// An entry may be null: callPeer then logs the step and counts it as done.
CM_NetMgrPeers g_peers{};

// Where a failure code came from: the columns of the code-to-kind table.
enum FailureSource { kFromServer, kFromEngine, kFromConnection, kFromSend };

// The enumerators of FailureSource index kind directly, so their order and the order of the
// columns must change together.
struct KindRow {
  int code;
  int kind[4];  // by FailureSource
};

// The same code can mean different kinds: CM_RESULT_CONNECT_ERROR is 4 when it comes from the
// server step and 6 from the other three sources.
constexpr KindRow kKindTable[] = {
    {CM_RESULT_CONNECT_ERROR, {4, 6, 6, 6}},      {CM_RESULT_TIMEOUT, {0, 0, 0, 6}},
    {CM_RESULT_PROXY_AUTH_REFUSED, {2, 2, 2, 0}}, {CM_RESULT_NO_ANSWER, {0, 0, 6, 0}},
    {CM_RESULT_TLS_VERIFY_FAILED, {3, 3, 3, 0}},
};

// A code without a row counts as CM_ERROR_KIND_SYSTEM_0, whatever its source.
int kindFor(FailureSource source, int code) {
  for (const KindRow& row : kKindTable) {
    if (row.code == code) return row.kind[source];
  }
  return CM_ERROR_KIND_SYSTEM_0;
}

// Sends stay blocked outside a running cast and for a cast that shows nothing yet (type 9).
// Called with the lock held; the store's lock is taken second.
int blockedFor(int stat, int substat) {
  if (stat != CM_NETMGR_STAT_NORMAL || substat != CM_NETMGR_SUBSTAT_CASTING) return 1;
  uint8_t castType = 0;
  // When the cast type cannot be read, sends are let through.
  if (cm_env_getActiveEngineInfo(&castType, nullptr, nullptr) != CM_RESULT_OK) return 0;
  return castType == kWaitingCastType ? 1 : 0;
}

// Moves stat from normal to `next`; true when this call did. Blocks sends either way. A stale
// thread's failure belongs to a session that has ended: it changes nothing.
bool passGate(int next) {
  if (g_netMgr == nullptr) return false;
  CM_SectionGuard guard(g_netMgr->lock);
  if (cm_eventctrl_isStale()) return false;
  // Test and change happen under one lock, so of two threads failing together just one gets true.
  // A cast end that follows an accepted error finds stat no longer normal, returns false and
  // leaves the error in place.
  bool passed = (g_netMgr->stat == CM_NETMGR_STAT_NORMAL);
  if (passed) g_netMgr->stat = next;
  g_netMgr->blocked = 1;
  return passed;
}

// cm_eventctrl_onError runs after passGate has given the lock back, so it may call into this
// module again.
void reportFailure(FailureSource source, int code) {
  if (passGate(CM_NETMGR_STAT_ERROR_ACCEPTED)) cm_eventctrl_onError(kindFor(source, code), code);
}

// Stays 0 before initialisation, because cm_netmgr_getStatus then writes nothing.
int readStat() {
  int stat = 0;
  cm_netmgr_getStatus(&stat, nullptr);
  return stat;
}

// Runs a peer's step, or logs that this engine has no module for it (the step counts as done).
template <typename Function, typename... Arguments>
int callPeer(Function peer, const char* step, Arguments... arguments) {
  if (peer == nullptr) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "No module for %s.", step);
    return CM_RESULT_OK;
  }
  return peer(arguments...);
}

void onServerResult(const CM_ServerResult* answer) {
  if (answer == nullptr || cm_eventctrl_isStale()) return;
  if (answer->result == CM_RESULT_OK) {
    // Before event 3 is queued: the engine may come up before this thread runs on.
    cm_netmgr_changeStatus(0, CM_NETMGR_SUBSTAT_SERVER_ACCEPTED);
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, answer->httpStatus, nullptr, 0);
    // The answer is all that was needed from the server session, so its deletion is queued on
    // success as on failure.
    cm_eventctrl_enqueue(CM_EVT_DELETE_SERVER_SESSION, 0, nullptr, 0);
    char castId[CM_ENV_ID_SIZE];
    cm_util_copyText(castId, sizeof(castId), answer->castId);
    // The length includes the terminating zero, so the event's data is a complete string.
    const int queued =
        cm_eventctrl_enqueue(CM_EVT_CONNECT_ENGINE, 0, castId, static_cast<uint32_t>(std::strlen(castId) + 1));
    if (queued != CM_RESULT_OK) {
      // Without event 3 the session would wait for ever.
      CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to add an event for connecting the engine.(%d)", queued);
      reportFailure(kFromServer, queued);
    }
    return;
  }
  // Queued before the gate, so the server session is deleted even when another failure has already
  // been reported.
  cm_eventctrl_enqueue(CM_EVT_DELETE_SERVER_SESSION, 0, nullptr, 0);
  if (!passGate(CM_NETMGR_STAT_ERROR_ACCEPTED)) return;
  if (answer->result == CM_RESULT_FAILURE) {
    cm_eventctrl_onError(CM_ERROR_KIND_SYSTEM_0, CM_RESULT_FAILURE);
  } else if (answer->result == CM_RESULT_SESSION_REFUSED) {
    // A refused session passes on the HTTP status as its code; the other branches pass the result
    // code. That is why kindFor is not used here.
    cm_eventctrl_onError(CM_ERROR_KIND_SERVER_RESPONSE, answer->httpStatus);
  } else {
    cm_eventctrl_onError(CM_ERROR_KIND_SERVER_CONNECT, answer->result);
  }
}

void logConnectionFailure(const char* castId, int connectionType, int code) {
  const char* id = castId != nullptr ? castId : "";
  switch (code) {
    case CM_RESULT_NO_ANSWER:
      CM_DEBUG_LOG(CM_LOG_ERROR, "CastID=%s, QZTP(type:%d) no response.", id, connectionType);
      break;
    case CM_RESULT_CONNECT_ERROR:
      CM_DEBUG_LOG(CM_LOG_ERROR, "CastID=%s, QZTP(type:%d) connect err.", id, connectionType);
      break;
    case CM_RESULT_PROXY_AUTH_REFUSED:
      CM_DEBUG_LOG(CM_LOG_ERROR, "CastID=%s, QZTP(type:%d) proxy auth err.", id, connectionType);
      break;
    case CM_RESULT_TLS_VERIFY_FAILED:
      CM_DEBUG_LOG(CM_LOG_ERROR, "CastID=%s, QZTP(type:%d) ssl verify err.", id, connectionType);
      break;
    default:
      CM_DEBUG_LOG(CM_LOG_ERROR, "CastID=%s, QZTP(type:%d) internal err", id, connectionType);
      break;
  }
}

// Success matters for the download connection alone: it starts the casting phase, and the status
// change then works out anew whether sends may go. A failure is reported for any connection type.
void onConnectStatus(const char* castId, int connectionType, int code) {
  if (code == CM_RESULT_OK) {
    if (connectionType == CM_QZTP_CONNECTION_DOWNLOAD) cm_netmgr_changeStatus(0, CM_NETMGR_SUBSTAT_CASTING);
    return;
  }
  logConnectionFailure(castId, connectionType, code);
  reportFailure(kFromConnection, code);
}

void onEngineCommand(const char*, int, int command, int) {
  CM_DEBUG_LOG(CM_LOG_INFO, "NetworkMgr engine command received. command=%d", command);
  if (command != CM_ENGINE_COMMAND_CAST_END) return;
  CM_DEBUG_LOG(CM_LOG_INFO, "NetworkMgr cast end received.");
  // The cast end uses the same gate as failures, so connections that break down afterwards are not
  // reported as errors.
  if (passGate(CM_NETMGR_STAT_CAST_END_ACCEPTED)) cm_eventctrl_onCastFinished();
}

// The disconnect's own step: the active engine (told when the session is in order), then every
// other engine record of the session, such as the one a cast switch added before its connect.
int disconnectEveryEngine(void) {
  cm_netmgr_disconnectEngine(nullptr);
  char castId[CM_ENV_ID_SIZE];
  // Each pass deletes the record it has just found, so the next lookup yields another one. The
  // slot count bounds the loop even if a record should remain.
  for (int i = 0; i < CM_ENV_ENGINE_SLOT_COUNT && cm_env_getAnyEngineCastId(castId) == CM_RESULT_OK; ++i) {
    callPeer(g_peers.deleteEngine, "deleting the engine communicator", castId);
    cm_env_deleteEngineInfo(castId);
  }
  return CM_RESULT_OK;
}

// Sends through `send` unless sends are blocked; a failure is reported once per session.
template <typename Send>
int guardedSend(const char* operation, Send send) {
  // A blocked send is dropped and returns success, so callers cannot tell it from one that went
  // out. The lock is free again while send runs, which keeps a slow peer from holding up status
  // changes.
  if (cm_netmgr_isBlocked()) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "%s() blocked.", operation);
    return CM_RESULT_OK;
  }
  int result = send();
  if (result != CM_RESULT_OK) reportFailure(kFromSend, result);
  return result;
}

}  // namespace

void cm_netmgr_setPeers(const CM_NetMgrPeers* peers) { g_peers = peers != nullptr ? *peers : CM_NetMgrPeers{}; }

void cm_netmgr_fillHandlers(CM_EventHandlers* handlers) {
  if (handlers == nullptr) return;
  handlers->initializeNetwork = cm_netmgr_initialize;
  handlers->connectToQZServer = connectToQZServer;
  handlers->connectToQZEngine = connectToQZEngine;
  // This handler disconnects the one engine named by its cast ID, whereas disconnectEngine below
  // clears every engine record of the session.
  handlers->disconnectQzEngine = cm_netmgr_disconnectEngine;
  handlers->sendInputInfo = sendInputInfoToQZEngine;
  handlers->sendExtCmd = sendExtCmdToQZEngine;
  handlers->sendDisplayExtension = sendDisplayExtension;
  handlers->disconnectEngine = disconnectEveryEngine;
  handlers->setNetworkStat = cm_netmgr_setNetworkStat;
}

int cm_netmgr_initialize(void) {
  if (g_netMgr != nullptr) return CM_RESULT_OK;
  auto* info = static_cast<S_CM_NetMgrInfo*>(qzpi_malloc(sizeof(S_CM_NetMgrInfo)));
  if (info == nullptr || qzpi_create_criticalsection(&info->lock) != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to alloc S_CM_NetMgrInfo");
    qzpi_free(info);
    return CM_RESULT_FAILURE;
  }
  info->stat = CM_NETMGR_STAT_NORMAL;
  info->substat = CM_NETMGR_SUBSTAT_IDLE;
  // Sends stay blocked from the start, until a status change reaches the casting phase.
  info->blocked = 1;
  info->serverLess = cm_config_isSwitchOnByName(kServerLessKey) ? 1 : 0;
  // Published once it is filled in, because a non-null pointer is what the other functions take as
  // initialised.
  g_netMgr = info;
  cm_tcpcon_initialize();  // a TLS failure shows at the first connect
  g_pConnectStatusFunc = onConnectStatus;
  g_pEngineCommandFunc = onEngineCommand;
  return CM_RESULT_OK;
}

// A 0 leaves that value as it is, so callers can change one without knowing the other. blocked is
// always derived from the pair: if the download connection comes up after an accepted error,
// substat becomes casting but sends remain blocked.
void cm_netmgr_changeStatus(int stat, int substat) {
  if (g_netMgr == nullptr) return;
  CM_SectionGuard guard(g_netMgr->lock);
  if (cm_eventctrl_isStale()) return;
  if (stat != 0) g_netMgr->stat = stat;
  if (substat != 0) g_netMgr->substat = substat;
  g_netMgr->blocked = blockedFor(g_netMgr->stat, g_netMgr->substat);
}

void cm_netmgr_getStatus(int* stat, int* substat) {
  if (g_netMgr == nullptr) return;
  CM_SectionGuard guard(g_netMgr->lock);
  if (stat != nullptr) *stat = g_netMgr->stat;
  if (substat != nullptr) *substat = g_netMgr->substat;
}

// Without a state there is no session, which counts as blocked.
bool cm_netmgr_isBlocked(void) {
  if (g_netMgr == nullptr) return true;
  CM_SectionGuard guard(g_netMgr->lock);
  return g_netMgr->blocked != 0;
}

void cm_netmgr_setNetworkStat(int stat) { cm_netmgr_changeStatus(stat, 0); }

int connectToQZServer(void) {
  if (g_netMgr == nullptr) return CM_RESULT_FAILURE;
  // Putting stat back to normal arms passGate again, so the new session can report its own first
  // failure.
  cm_netmgr_changeStatus(CM_NETMGR_STAT_NORMAL, CM_NETMGR_SUBSTAT_SERVER_CONNECTING);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START, 0, nullptr, 0);
  int result = CM_RESULT_OK;
  if (g_netMgr->serverLess != 0) {
    // Both ways of starting hand over onServerResult, so the session continues alike with or
    // without a server.
    result = callPeer(g_peers.startServerLess, "the server-less start", onServerResult);
    if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to connect the server.(%d)", result);
  } else {
    result = callPeer(g_peers.createServerCommunicator, "the server session", onServerResult);
    if (result != CM_RESULT_OK) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create a server communicator.(%d)", result);
    } else {
      result = callPeer(g_peers.connectServer, "the session request");
      if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to connect the server.(%d)", result);
    }
  }
  if (result == CM_RESULT_OK) return CM_RESULT_OK;
  // A server-less start created no communicator, so there is none to delete.
  if (g_netMgr->serverLess == 0) callPeer(g_peers.deleteServerCommunicator, "deleting the server session");
  reportFailure(kFromServer, result);
  return result;
}

int connectToQZEngine(const char* castId) {
  // Set before the peer is called: the download connection may come up during that call, and
  // setting it afterwards would turn casting back into connecting.
  cm_netmgr_changeStatus(0, CM_NETMGR_SUBSTAT_ENGINE_CONNECTING);
  int result = callPeer(g_peers.connectEngine, "the engine communicator", castId);
  if (result == CM_RESULT_OK) return CM_RESULT_OK;
  CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to conect engine.(%d)", result);
  reportFailure(kFromEngine, result);
  return result;
}

int cm_netmgr_disconnectEngine(const char* castId) {
  // Leaving the casting phase blocks ordinary sends first. The disconnect command still gets out
  // because it goes through callPeer and not through guardedSend.
  cm_netmgr_changeStatus(0, CM_NETMGR_SUBSTAT_ENGINE_DISCONNECTING);
  // After an accepted error or cast end the engine is not told; its communicator is deleted all
  // the same.
  if (readStat() == CM_NETMGR_STAT_NORMAL) {
    CM_DEBUG_LOG(CM_LOG_INFO, "NetworkMgr : Send disconnect command to engine.");
    callPeer(g_peers.sendDisconnectToEngine, "the disconnect command");
  } else {
    CM_DEBUG_LOG(CM_LOG_INFO, "NetworkMgr : We don't send disconnect command to engine. Because status is not normal.");
  }
  callPeer(g_peers.deleteEngine, "deleting the engine communicator", castId);
  cm_netmgr_changeStatus(0, CM_NETMGR_SUBSTAT_IDLE);
  return CM_RESULT_OK;
}

int sendInputInfoToQZEngine(uint32_t kind, const uint8_t* record, uint32_t length) {
  return guardedSend("sendInputInfoToQZEngine",
                     [&] { return callPeer(g_peers.sendInput, "input information", kind, record, length); });
}

// The record is a signed 32-bit size in the machine's byte order followed by that many bytes. A
// record of 12 bytes can name a size up to 8; 9 is refused, and bytes beyond the named size are
// ignored.
int sendExtCmdToQZEngine(const uint8_t* record, uint32_t length) {
  int32_t size = 0;
  if (record == nullptr || length < sizeof(size)) return CM_RESULT_INVALID_ARGUMENT;
  // Copied out because the record need not be aligned for an int32_t.
  std::memcpy(&size, record, sizeof(size));
  // The subtraction cannot wrap, since length was checked above to be at least the size field.
  if (size < 0 || static_cast<uint32_t>(size) > length - sizeof(size)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Extension command record of %u bytes names %d bytes.", length, size);
    return CM_RESULT_INVALID_ARGUMENT;
  }
  // The command points into the record without copying it, so the record must stay valid until the
  // peer returns.
  CM_ExtCmdData command{size, reinterpret_cast<const char*>(record + sizeof(size))};
  return guardedSend("sendExtCmdToQZEngine",
                     [&] { return callPeer(g_peers.sendExtCmd, "extension commands", &command); });
}

int sendDisplayExtension(const uint8_t* record, uint32_t length) {
  return guardedSend("sendDisplayExtension",
                     [&] { return callPeer(g_peers.sendDisplayExtension, "display extensions", record, length); });
}

// Not among the filled handlers, yet a failed upload has the same effect as a failed input send:
// the session goes into the error state and further sends are blocked.
int sendVideoFrame(const CM_QZTPVideoUploadStreamSource* frame) {
  return guardedSend("sendVideoFrame", [&] { return callPeer(g_peers.sendVideoFrame, "video upload", frame); });
}

// Once sends are blocked, the stop is dropped as well and still reports success.
int sendVideoUploadStop(const CM_QZTPVideoUploadStopSource* stop) {
  return guardedSend("sendVideoUploadStop",
                     [&] { return callPeer(g_peers.sendVideoUploadStop, "video upload stop", stop); });
}
