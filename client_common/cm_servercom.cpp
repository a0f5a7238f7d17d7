/*
 * Sends one session request to the server and lets a separate HTTP thread wait for the answer.
 * cm_servercom_create connects, starts that thread and only then publishes the record in
 * g_communicator; cm_servercom_connect sends the request and sets sentEvent, which lets the thread
 * begin to receive. The thread passes its buffer to cm_sessionans_handle, which calls onResult.
 * cm_servercom_delete takes the record out, sets stopEvent, joins the thread and frees everything.
 * The thread ends after one answer, so a further request needs a new create.
 */
#include "client_common/cm_servercom.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

#include "client_common/cm_config.h"
#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/cm_sessionans.h"
#include "client_common/cm_sessionreq.h"
#include "client_common/cm_tcpcon.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr char kServerAddressKey[] = "QZ_SERVER_ADDRESS";
constexpr char kServerPortKey[] = "QZ_SERVER_PORT";
constexpr char kReverseProxyKey[] = "QZ_REVERSE_PROXY";
constexpr int kDefaultServerPort = 443;
constexpr int kHostCapacity = 256;
constexpr int kStartWaitMillis = 1000;
constexpr int kFinishWaitMillis = 1000;
constexpr int kSendTimeoutMillis = 1000;
constexpr int kSentWaitSliceMillis = 30;
constexpr int kStopPollMillis = 1;
constexpr int kNoWaitLimit = -1;
// Short receive slices keep the thread's reaction to the stop event prompt.
constexpr int kReceiveSliceMillis = 100;

// Shared with the HTTP thread from startThread until joinThread succeeds. The thread leaves the
// connector alone until sentEvent is set, so sending and receiving do not overlap.
struct CM_QZServerCommunicationThread {
  uint32_t session;  // the session whose event thread made it
  char host[kHostCapacity];
  bool reverseProxy;
  // Called on the HTTP thread, not on the thread that passed it in.
  CM_ServerResultFunc onResult;
  CM_TCPConnectInfo* connector;
  char* answerBuffer;  // CM_SESSIONANS_BUFFER_SIZE bytes
  void* thread;
  void* startedEvent;
  void* stopEvent;
  void* finishedEvent;
  void* sentEvent;
  // Atomic because the HTTP thread reports its end through it while the joining thread looks at
  // it.
  std::atomic<bool> exited;
};

// The session's communicator; the lock guards the pointer only, so that a thread of an ended
// session can neither install its communicator nor take the next session's.
std::mutex g_communicatorLock;
CM_QZServerCommunicationThread* g_communicator = nullptr;

// A communicator belongs to the session whose thread made it; the disconnecting thread, which
// works for no session, may end any.
bool callerOwns(const CM_QZServerCommunicationThread* record) {
  const uint32_t session = cm_threadutil_threadSession();
  return session == 0 || session == record->session;
}

// The communicator, taken out when the caller owns it; otherwise null.
CM_QZServerCommunicationThread* takeCommunicator() {
  std::lock_guard<std::mutex> guard(g_communicatorLock);
  CM_QZServerCommunicationThread* record = g_communicator;
  if (record == nullptr || !callerOwns(record)) return nullptr;
  // Clearing the pointer under the lock hands the record to one caller, so two deletions cannot
  // both free it.
  g_communicator = nullptr;
  return record;
}

// Makes `record` the communicator unless the caller's session has ended: false then.
bool install(CM_QZServerCommunicationThread* record) {
  std::lock_guard<std::mutex> guard(g_communicatorLock);
  // The check shares the lock with takeCommunicator: a session end seen here refuses the record,
  // and a deletion that gets the lock later finds it installed.
  if (cm_eventctrl_isStale()) return false;
  g_communicator = record;
  return true;
}

// Looks without taking. The lock is released on return, so the pointer stays good only while no
// other thread deletes the record.
CM_QZServerCommunicationThread* ownedCommunicator() {
  std::lock_guard<std::mutex> guard(g_communicatorLock);
  return g_communicator != nullptr && callerOwns(g_communicator) ? g_communicator : nullptr;
}

// kStopped drops the result; kHandOn passes it to the answer handler, whether it is an answer or
// an error.
enum class Outcome { kStopped, kHandOn };

uint64_t nowMillis() {
  uint64_t now = 0;
  qzpi_time(&now);
  return now;
}

bool stopAsked(CM_QZServerCommunicationThread* record) {
  return qzpi_wait_event(record->stopEvent, kStopPollMillis) == 0;
}

// Receives until the answer is whole, refused, late or the stop event came.
Outcome receiveAnswer(CM_QZServerCommunicationThread* record, int* result, size_t* received) {
  const uint64_t start = nowMillis();
  // The limit covers the whole answer, not the gap between two pieces, so a server that keeps
  // sending slowly is cut off too.
  const uint64_t limit = cm_env_getErrorJudgementTime();
  size_t total = 0;
  for (;;) {
    if (stopAsked(record)) return Outcome::kStopped;
    if (nowMillis() - start > limit) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "QZServer no response.");
      *result = CM_RESULT_NO_ANSWER;
      return Outcome::kHandOn;
    }
    // One byte stays free for the terminating zero. The room cannot reach 0 here: with 8191 bytes
    // received, cm_sessionans_checkProgress returns complete or refused, never incomplete.
    const int room = static_cast<int>(CM_SESSIONANS_BUFFER_SIZE - 1 - total);
    int got = cm_tcpcon_recv(record->connector, record->answerBuffer + total, room, kReceiveSliceMillis);
    // A slice without data is no failure; going round again checks the stop event and the time
    // limit.
    if (got == CM_RESULT_TIMEOUT || got == CM_RESULT_TRY_AGAIN) continue;
    if (got < 0) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "HTTP Receive error(Error Code:%d).", got);
      *result = CM_RESULT_CONNECT_ERROR;
      return Outcome::kHandOn;
    }
    total += static_cast<size_t>(got);
    record->answerBuffer[total] = '\0';
    CM_AnswerProgress progress = cm_sessionans_checkProgress(record->answerBuffer, total, CM_SESSIONANS_BUFFER_SIZE);
    if (progress == CM_ANSWER_INCOMPLETE) continue;
    *result = progress == CM_ANSWER_COMPLETE ? CM_RESULT_OK : CM_RESULT_BAD_ANSWER;
    *received = total;
    return Outcome::kHandOn;
  }
}

unsigned httpThreadProc(void* argument) {
  auto* record = static_cast<CM_QZServerCommunicationThread*>(argument);
  qzpi_set_event(record->startedEvent);
  // This value is handed on unchanged when the wait for the send fails.
  int result = CM_RESULT_FAILURE;
  size_t received = 0;
  Outcome outcome = Outcome::kHandOn;
  int waited = cm_threadutil_waitEvent(record->sentEvent, record->stopEvent, nullptr, kSentWaitSliceMillis);
  if (waited == 1) {
    outcome = Outcome::kStopped;
  } else if (waited != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Waiting the send event failed.(%d)", waited);
  } else {
    outcome = receiveAnswer(record, &result, &received);
  }
  // Failures are handed on as well as answers, so that the network manager hears of them. A
  // stopped thread, or one whose session has ended, stays silent.
  if (outcome == Outcome::kHandOn && !cm_eventctrl_isStale()) {
    // The answer points into the record's buffer and is not a copy, so the handler has to return
    // before the end of the thread is reported.
    QZ_JSONData answer{1, record->answerBuffer, received};
    cm_sessionans_handle(result, result == CM_RESULT_OK ? &answer : nullptr, record->reverseProxy, record->onResult);
  }
  // Must stay the last use of the record: once the end is reported, the joining thread may free
  // it.
  cm_threadutil_finish(record->finishedEvent, &record->exited);
  return 0;
}

// Ends the HTTP thread for good: its receive slices and the stop event bound the wait. False
// when it did not end (the record must then stay).
bool joinThread(CM_QZServerCommunicationThread* record) {
  qzpi_set_event(record->stopEvent);
  // The first wait only decides whether a warning is logged; the second has no limit, because the
  // record cannot be freed under a running handler. onResult must therefore not delete its own
  // communicator, or the HTTP thread would wait for itself.
  if (cm_threadutil_awaitFinish(record->finishedEvent, &record->exited, kFinishWaitMillis)) return true;
  CM_DEBUG_LOG(CM_LOG_WARNING, "The server HTTP thread is still handing on its result; waiting for it.");
  return cm_threadutil_awaitFinish(record->finishedEvent, &record->exited, kNoWaitLimit);
}

// Also takes a half-built record, whose missing handles are still null from newRecord. The thread
// must have ended or never have been started. The destructor is called by hand because placement
// new built the record in memory from qzpi_malloc.
void freeRecord(CM_QZServerCommunicationThread* record) {
  if (record->thread != nullptr) qzpi_delete_thread(record->thread);
  for (void* event : {record->startedEvent, record->stopEvent, record->finishedEvent, record->sentEvent}) {
    if (event != nullptr) qzpi_delete_event(event);
  }
  if (record->connector != nullptr) cm_tcpcon_delete(record->connector);
  qzpi_free(record->answerBuffer);
  record->~CM_QZServerCommunicationThread();
  qzpi_free(record);
}

CM_QZServerCommunicationThread* newRecord(CM_ServerResultFunc onResult) {
  void* block = qzpi_malloc(sizeof(CM_QZServerCommunicationThread));
  if (block == nullptr) return nullptr;
  qzpi_memset(block, sizeof(CM_QZServerCommunicationThread));
  auto* record = new (block) CM_QZServerCommunicationThread();
  record->session = cm_threadutil_threadSession();
  record->exited.store(false);
  record->onResult = onResult;
  record->answerBuffer = static_cast<char*>(qzpi_malloc(CM_SESSIONANS_BUFFER_SIZE));
  if (record->answerBuffer == nullptr) {
    freeRecord(record);
    return nullptr;
  }
  qzpi_memset(record->answerBuffer, CM_SESSIONANS_BUFFER_SIZE);
  int length = 0;
  if (qzpi_config_get_value_by_name(kServerAddressKey, record->host, kHostCapacity, &length) != 0) {
    // A missing address is no error at this point; the empty host goes on to the connector.
    record->host[0] = '\0';
  }
  return record;
}

int connectToServer(CM_QZServerCommunicationThread* record) {
  int port = 0;
  if (cm_config_getIntValueByName(kServerPortKey, &port) != CM_RESULT_OK) port = kDefaultServerPort;
  record->connector = cm_tcpcon_create(record->host, port);
  if (record->connector == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to connect the QZ Server(%d).", CM_RESULT_FAILURE);
    return CM_RESULT_FAILURE;
  }
  // The event thread's stop flag: a disconnect ends the wait for the server.
  int result = cm_tcpcon_connect(record->connector, cm_threadutil_threadStopFlag());
  if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to connect the QZ Server(%d).", result);
  return result;
}

int startThread(CM_QZServerCommunicationThread* record) {
  record->thread = cm_threadutil_createThread(httpThreadProc, record, &record->startedEvent, &record->stopEvent,
                                              &record->finishedEvent, &record->sentEvent, nullptr);
  if (record->thread == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create the server HTTP thread.");
    return CM_RESULT_FAILURE;
  }
  // After a timeout the thread may still come up, so the caller has to use deleteRecord, which
  // joins it, and not freeRecord.
  if (qzpi_wait_event(record->startedEvent, kStartWaitMillis) != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The server HTTP thread did not start in time.");
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

// Ends the HTTP thread and frees the record, or keeps it (logged) while the thread still runs.
void deleteRecord(CM_QZServerCommunicationThread* record) {
  if (record->thread != nullptr && !joinThread(record)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The server HTTP thread did not end; its record is kept.");
    return;
  }
  freeRecord(record);
}

}  // namespace

int cm_servercom_create(CM_ServerResultFunc onResult) {
  if (onResult == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (ownedCommunicator() != nullptr) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "Server Communicator already exist. Delete old one.");
    // install overwrites the pointer without looking at it, so the old record has to go first;
    // otherwise nothing could reach its thread to join it.
    cm_servercom_delete();
  }
  CM_QZServerCommunicationThread* record = newRecord(onResult);
  if (record == nullptr) return CM_RESULT_FAILURE;
  record->reverseProxy = cm_config_isSwitchOnByName(kReverseProxyKey);
  int result = connectToServer(record);
  if (result == CM_RESULT_OK) result = startThread(record);
  // Until now no other thread could find the record, so a disconnect had nothing to delete. If the
  // session ended meanwhile, this call has to remove the record itself.
  if (result == CM_RESULT_OK && !install(record)) {
    CM_DEBUG_LOG(CM_LOG_INFO, "The session has ended meanwhile. Drop the server communicator.");
    result = CM_RESULT_FAILURE;
  }
  if (result != CM_RESULT_OK) {
    deleteRecord(record);
    return result;
  }
  CM_DEBUG_LOG(CM_LOG_INFO, "Reverse Proxy=%d (0:false, 1:true)", record->reverseProxy ? 1 : 0);
  return CM_RESULT_OK;
}

int cm_servercom_connect(void) {
  CM_QZServerCommunicationThread* record = ownedCommunicator();
  if (record == nullptr) return CM_RESULT_FAILURE;
  std::string body = cm_sessionreq_buildBody();
  std::string request = cm_sessionreq_buildRequest(record->host, record->reverseProxy, body);
  const int length = static_cast<int>(request.size());
  int sent = cm_tcpcon_send(record->connector, request.data(), length, kSendTimeoutMillis);
  // Both held the passcode.
  cm_util_wipeText(&body);
  cm_util_wipeText(&request);
  // Only a complete request lets the HTTP thread start receiving.
  if (sent == length) {
    qzpi_set_event(record->sentEvent);
    return CM_RESULT_OK;
  }
  // A partial send returns a count and not an error: 300 of 500 bytes becomes
  // CM_RESULT_CONNECT_ERROR, while a negative code is passed on.
  int result = sent < 0 ? sent : CM_RESULT_CONNECT_ERROR;
  CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to send the session request(%d).", result);
  return result;
}

int cm_servercom_delete(void) {
  CM_QZServerCommunicationThread* record = takeCommunicator();
  // Finding nothing to delete also counts as success, so calling this again is allowed.
  if (record != nullptr) deleteRecord(record);
  return CM_RESULT_OK;
}

// Sets these three entries and leaves the others in the table as they are.
void cm_servercom_fillPeers(CM_NetMgrPeers* peers) {
  if (peers == nullptr) return;
  peers->createServerCommunicator = cm_servercom_create;
  peers->connectServer = cm_servercom_connect;
  peers->deleteServerCommunicator = cm_servercom_delete;
}

// The event row and the network manager share one delete function; whichever calls second finds no
// communicator and returns.
void cm_servercom_fillHandlers(CM_EventHandlers* handlers) {
  if (handlers != nullptr) handlers->deleteServerSession = cm_servercom_delete;
}
