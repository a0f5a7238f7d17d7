/*
 * Runs a connection from creation to release. Creation makes a zeroed record and a thread that
 * waits for the start event; a start opens a socket without the lock, installs it and sets that
 * event. The thread then repeats passes that receive a chunk, assemble the response header and the
 * payloads from it, and hand payloads to the receive callback. When a loop ends, the thread
 * reports it and parks on the stop event, so that a reset can send a normal connection round
 * again. A stop or delete waits for the thread to finish before it releases the connectors or the
 * record.
 */
#include "client_common/cm_commthread.h"

#include <cstring>
#include <new>

#include "client_common/cm_commutil.h"
#include "client_common/cm_config.h"
#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr uint32_t kNormalBufferSize = 1024;
constexpr uint32_t kUploadBufferSize = 512;
constexpr uint32_t kDownloadBufferSize = 3 * 1024 * 1024;
// A declared payload length beyond these ends the loop instead of growing the buffer.
constexpr uint32_t kDownloadPayloadLimit = 16 * 1024 * 1024;
constexpr uint32_t kSmallPayloadLimit = 64 * 1024;
// The receive runs under the connection's lock, so this bounds how long one receive keeps a sender
// waiting.
constexpr int kReceiveTimeoutMillis = 30;
constexpr int kSentWaitSliceMillis = 30;
constexpr int kUploadSleepMillis = 100;
constexpr int kHeaderSendTimeoutMillis = 1000;
constexpr int kFirstBlockTimeoutMillis = 1000;
constexpr int kDataBlockTimeoutMillis = 5000;
constexpr int kResetWaitMillis = 1000;
constexpr int kDeleteWaitMillis = 10000;
constexpr int kDefaultReceiveInterval = 3;
constexpr uint8_t kWaitingCastType = 9;
constexpr int kNoWaitLimit = -1;

// Shared by the connections of the process. -1 means the configuration was not asked yet, which
// leaves 0 usable as a real setting: no pause.
std::atomic<int> g_receiveInterval{-1};

uint64_t now() {
  uint64_t value = 0;
  qzpi_time(&value);
  return value;
}

// Looks the setting up once and serves the stored value afterwards, so a later configuration
// change has no effect. A missing or negative setting gives 3 ms.
int receiveInterval() {
  int interval = g_receiveInterval.load();
  if (interval >= 0) return interval;
  if (cm_config_getIntValueByName("QZ_DOWNLOAD_RECV_INTERVAL", &interval) != CM_RESULT_OK || interval < 0) {
    interval = kDefaultReceiveInterval;
  }
  g_receiveInterval.store(interval);
  return interval;
}

// Zero stands for no override: a missing, zero or negative setting leaves the per-block timeouts
// of cm_commthread_send in force.
int forcedSendTimeout() {
  int value = 0;
  if (cm_config_getIntValueByName("QZ_FORCE_QZTP_SEND_TIMEOUT", &value) != CM_RESULT_OK || value <= 0) return 0;
  return value;
}

// For the header assembly this is both buffer size and limit, so a header cannot grow it. A
// payload buffer starts at this size and may grow up to payloadLimit.
uint32_t assemblyBufferSize(uint8_t type) {
  if (type == CM_QZTP_CONNECTION_DOWNLOAD) return kDownloadBufferSize;
  return type == CM_QZTP_CONNECTION_UPLOAD ? kUploadBufferSize : kNormalBufferSize;
}

uint32_t payloadLimit(uint8_t type) {
  return type == CM_QZTP_CONNECTION_DOWNLOAD ? kDownloadPayloadLimit : kSmallPayloadLimit;
}

// A waiting cast's download is silent between rotations: its silence limit is raised by this.
uint64_t waitingCastAllowance(const CM_EngCommunicatorThread* connection) {
  if (connection->type != CM_QZTP_CONNECTION_DOWNLOAD) return 0;
  uint8_t castType = 0;
  if (cm_env_getEngineInfo(connection->engineInfo->castId, &castType, nullptr, nullptr) != CM_RESULT_OK ||
      castType != kWaitingCastType) {
    return 0;
  }
  // The session time is in seconds: 180 raises the limit by 180000 ms.
  return static_cast<uint64_t>(connection->engineInfo->downSessionContinueTime) * 1000;
}

// What one run of the receive loop works with.
struct ReceiveLoop {
  CM_EngCommunicatorThread* connection;
  CM_QZTPAssembly header;
  CM_QZTPAssembly payload;
  char* chunk;
  int chunkSize;
  // False until the response header is whole, and again after a download socket switch, because
  // the new socket answers with a header of its own.
  bool headerComplete;
  bool running;
  uint64_t lastReceive;
  // Longest silence in milliseconds since lastReceive before the loop ends with
  // CM_RESULT_NO_ANSWER.
  uint64_t limit;
};

// The info lives on this stack frame, so the callback may use it only until it returns.
void dispatch(ReceiveLoop& loop, uint16_t dataType, const CM_QZTPParsedPayload* parsed) {
  CM_EngCommunicatorThread* connection = loop.connection;
  if (!connection->receiveCallback) return;
  CM_QZTPRecvDataInfo info;
  info.status = 0;
  info.connectionType = connection->type;
  info.dataType = dataType;
  info.parsed = parsed;
  info.engineInfo = connection->engineInfo;
  info.connection = connection;
  info.userData = connection->userData;
  connection->receiveCallback(&info);
}

void onHeaderComplete(ReceiveLoop& loop) {
  CM_EngCommunicatorThread* connection = loop.connection;
  loop.headerComplete = true;
  cm_commutil_clearAssembly(&loop.header);
  // Only the first header reports readiness and raises the limit. Headers that follow a socket
  // switch find ready at 1 and return here; otherwise each rotation would add the allowance again.
  if (connection->ready.exchange(1) != 0) return;
  cm_commutil_notifyStatus(connection, CM_RESULT_OK, CM_QZTP_STATUS_READY);
  loop.limit += waitingCastAllowance(connection);
}

// Handles one whole payload; false when the rest of the chunk is to be dropped.
bool onPayload(ReceiveLoop& loop) {
  CM_EngCommunicatorThread* connection = loop.connection;
  // The type is big-endian: bytes 0x12 0x34 give 0x1234. Both bytes are present, since a complete
  // payload is never shorter than its head.
  const uint16_t dataType = static_cast<uint16_t>(loop.payload.buffer[0] << 8 | loop.payload.buffer[1]);
  CM_QZTPParsedPayload parsed;
  const bool known = cm_qztpconv_parse(loop.payload.buffer, loop.payload.collected, &parsed) == CM_RESULT_OK;
  // Clearing resets only the counters, so the payload bytes stay intact while the callback runs.
  // The next payload overwrites them.
  cm_commutil_clearAssembly(&loop.payload);
  if (dataType != CM_QZTP_TERMINATE) {
    dispatch(loop, dataType, known ? &parsed : nullptr);
    return true;
  }
  // A terminate on a download moves to the prepared socket and expects a new response header; on
  // other connections it ends the loop. Either way the rest of the chunk belongs to the finished
  // exchange and is dropped.
  if (connection->type == CM_QZTP_CONNECTION_DOWNLOAD) {
    CM_SectionGuard guard(connection->lock);
    cm_commutil_switchSocket(connection);
    loop.headerComplete = false;
  } else {
    loop.running = false;
  }
  return false;
}

// Feeds one received chunk through the assemblers: 0, or the error that ends the loop.
int onChunk(ReceiveLoop& loop, const uint8_t* bytes, uint32_t size) {
  uint32_t offset = 0;
  // One chunk may hold several pieces. Of 300 bytes, the first 100 may finish the header, the next
  // 150 form a whole payload, and the last 50 stay in the assembly until the next chunk arrives.
  while (offset < size && loop.running) {
    uint32_t consumed = 0;
    if (!loop.headerComplete) {
      const int state = cm_commutil_assembleHeader(&loop.header, bytes + offset, size - offset, &consumed);
      offset += consumed;
      if (state < 0) {
        CM_DEBUG_LOG(CM_LOG_ERROR, "Bad response header on connection(%d).", loop.connection->type);
        return CM_RESULT_CONNECT_ERROR;
      }
      if (state == CM_COMMUTIL_COMPLETE) onHeaderComplete(loop);
      continue;
    }
    // An upload connection takes nothing but the header from its engine; the bytes after it are
    // ignored.
    if (loop.connection->type == CM_QZTP_CONNECTION_UPLOAD) return CM_RESULT_OK;
    const int state = cm_commutil_assemblePayload(&loop.payload, bytes + offset, size - offset, &consumed);
    offset += consumed;
    if (state < 0) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "Unacceptable payload on connection(%d).(%d)", loop.connection->type, state);
      // Only an allocation failure keeps its own code. A malformed or oversized payload is
      // reported as a connect error, because the stream position is lost after it.
      return state == CM_RESULT_BUFFER_ALLOCATION ? state : CM_RESULT_CONNECT_ERROR;
    }
    if (state == CM_COMMUTIL_COMPLETE && !onPayload(loop)) return CM_RESULT_OK;
  }
  return CM_RESULT_OK;
}

// The first exchange of a started loop: 0, or -1 ("Cannot start recv loop.").
int firstExchange(CM_EngCommunicatorThread* connection) {
  // A normal connection sends no header here, since buildForSend puts one in front of each
  // request. It waits instead for sentEvent, which cm_commthread_send sets.
  if (connection->type == CM_QZTP_CONNECTION_NORMAL) {
    const int waited =
        cm_threadutil_waitEvent(connection->sentEvent, nullptr, &connection->stopFlag, kSentWaitSliceMillis);
    return waited == -1 ? CM_RESULT_FAILURE : CM_RESULT_OK;
  }
  CM_QZTPPacketCopy header;
  if (cm_commutil_makeRequestHeader(connection->engineInfo, connection->type, &header) != CM_RESULT_OK) {
    return CM_RESULT_FAILURE;
  }
  // The lock keeps the header in one piece on the socket, ahead of any block a sender writes after
  // it.
  CM_SectionGuard guard(connection->lock);
  const int length = static_cast<int>(header.first.size());
  const int sent = cm_tcpcon_send(connection->currentConnector, reinterpret_cast<const char*>(header.first.data()),
                                  length, kHeaderSendTimeoutMillis);
  return sent == length ? CM_RESULT_OK : CM_RESULT_FAILURE;
}

// Waits on the stop event instead of sleeping, so a stop or reset cuts the pause short.
void pause(CM_EngCommunicatorThread* connection) {
  const int millis = connection->type == CM_QZTP_CONNECTION_UPLOAD ? kUploadSleepMillis : receiveInterval();
  if (millis > 0) qzpi_wait_event(connection->stopEvent, millis);
}

// One pass of the loop: 0 to go on, 1 to leave normally, or the error that ends the loop.
int receivePass(ReceiveLoop& loop) {
  CM_EngCommunicatorThread* connection = loop.connection;
  // Uploads are exempt, as their engine may stay silent after the header.
  if (connection->type != CM_QZTP_CONNECTION_UPLOAD && now() - loop.lastReceive > loop.limit) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Communicator(%d) time out.", connection->type);
    return CM_RESULT_NO_ANSWER;
  }
  if (connection->stopFlag.load() != 0) return 1;
  pause(connection);
  // A failure is only logged: the current socket still serves, and the next pass tries again.
  if (connection->type != CM_QZTP_CONNECTION_NORMAL && cm_commutil_prepareNextSocket(connection) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "Failed to prepare the next socket of connection(%d).", connection->type);
  }
  // The result is ignored because failure is the usual answer while no switch is due or the new
  // socket has not answered yet.
  if (connection->type == CM_QZTP_CONNECTION_UPLOAD) cm_commutil_switchUploadSocket(connection);
  int received;
  {
    // The lock covers the receive alone. The chunk is handled after it is left, so callbacks may
    // call cm_commthread_send.
    CM_SectionGuard guard(connection->lock);
    received = cm_tcpcon_recv(connection->currentConnector, loop.chunk, loop.chunkSize, kReceiveTimeoutMillis);
  }
  if (received == CM_RESULT_TIMEOUT) return CM_RESULT_OK;
  // A result of 0 ends the loop just as a transport error does, so it never reaches onChunk as an
  // empty chunk.
  if (received <= 0) return CM_RESULT_CONNECT_ERROR;
  loop.lastReceive = now();
  return onChunk(loop, reinterpret_cast<const uint8_t*>(loop.chunk), static_cast<uint32_t>(received));
}

int runPasses(ReceiveLoop& loop) {
  // Set here so that the time spent waiting for the start does not count as silence.
  loop.lastReceive = now();
  while (loop.running) {
    const int result = receivePass(loop);
    if (result == 1) break;
    if (result != CM_RESULT_OK) return result;
  }
  return CM_RESULT_OK;
}

// Waits for the start and serves the socket until the loop ends: 0 or the error.
int serve(ReceiveLoop& loop) {
  CM_EngCommunicatorThread* connection = loop.connection;
  if (cm_commutil_initAssembly(&loop.payload, assemblyBufferSize(connection->type), payloadLimit(connection->type)) !=
      CM_RESULT_OK) {
    return CM_RESULT_BUFFER_ALLOCATION;
  }
  // A wait that ends without a start is no error: the owner then gets only the closed status.
  if (cm_threadutil_waitEvent(connection->startEvent, nullptr, &connection->stopFlag, kNoWaitLimit) != 0) {
    return CM_RESULT_OK;
  }
  // The chunk is twice the connector's receive size, for example 131072 bytes for 65536. Without a
  // connector the size is 0 and the chunk null, so the loop ends below with a buffer error before
  // any receive.
  loop.chunkSize = 2 * (connection->currentConnector ? connection->currentConnector->receiveSize : 0);
  loop.chunk = loop.chunkSize > 0 ? static_cast<char*>(qzpi_malloc(static_cast<size_t>(loop.chunkSize))) : nullptr;
  if (!loop.chunk || cm_commutil_initAssembly(&loop.header, assemblyBufferSize(connection->type),
                                              assemblyBufferSize(connection->type)) != CM_RESULT_OK) {
    return CM_RESULT_BUFFER_ALLOCATION;
  }
  if (firstExchange(connection) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Cannot start recv loop.");
    return CM_RESULT_FAILURE;
  }
  {
    // Rotation is timed from this moment: cm_commutil_prepareNextSocket and
    // cm_commutil_switchUploadSocket compare the clock with it.
    CM_SectionGuard guard(connection->lock);
    connection->socketStartTime = now();
  }
  // Does the configuration lookup now rather than in the first pass; the result is not needed
  // here.
  receiveInterval();
  return runPasses(loop);
}

void runReceiveLoop(CM_EngCommunicatorThread* connection) {
  ReceiveLoop loop;
  // Zeroed buffers let the cleanup below run the same way whichever step serve stopped at.
  std::memset(&loop, 0, sizeof loop);
  loop.connection = connection;
  loop.running = true;
  // Taken afresh for each run, so nothing added during an earlier run carries over.
  loop.limit = cm_env_getErrorJudgementTime();
  const int result = serve(loop);
  cm_commutil_freeAssembly(&loop.header);
  cm_commutil_freeAssembly(&loop.payload);
  qzpi_free(loop.chunk);
  // An error is reported before the closed status, and both carry the same code. The owner event
  // follows the callbacks, so whoever waits on it finds them done.
  if (result != CM_RESULT_OK) cm_commutil_notifyStatus(connection, result, CM_QZTP_STATUS_ERROR);
  cm_commutil_notifyStatus(connection, result, CM_QZTP_STATUS_CLOSED);
  if (connection->ownerEvent) qzpi_set_event(connection->ownerEvent);
  // The thread stays here after its loop has ended, even on an error, until a stop, reset or
  // delete sets the event. The record must therefore live on until then.
  qzpi_wait_event(connection->stopEvent, kNoWaitLimit);
}

// After a loop: true when a reset asks for another one (the loop then waits for the next start).
bool takeReset(CM_EngCommunicatorThread* connection) {
  CM_SectionGuard guard(connection->lock);
  // The lock settles the race with requestStop. A stop that came first wins and the thread
  // finishes; one that comes later sets the flag and event again after they are cleared below.
  if (connection->stopped.load() || connection->resetRequested.load() == 0) return false;
  connection->resetRequested.store(0);
  connection->stopFlag.store(0);
  // Without this the next run would find the event still set and its pauses would not wait.
  qzpi_reset_event(connection->stopEvent);
  qzpi_set_event(connection->resetDoneEvent);
  return true;
}

// The finish call must stay last: once it has signalled, a waiting cm_commthread_delete may free
// the record.
unsigned connectionThread(void* argument) {
  auto* connection = static_cast<CM_EngCommunicatorThread*>(argument);
  do {
    runReceiveLoop(connection);
  } while (connection->type == CM_QZTP_CONNECTION_NORMAL && takeReset(connection));
  cm_threadutil_finish(connection->finishedEvent, &connection->exited);
  return 0;
}

bool waitFinished(CM_EngCommunicatorThread* connection, int timeoutMillis) {
  return cm_threadutil_awaitFinish(connection->finishedEvent, &connection->exited, timeoutMillis);
}

void deleteEvents(CM_EngCommunicatorThread* connection) {
  void* events[] = {connection->startEvent, connection->stopEvent, connection->finishedEvent,
                    connection->resetDoneEvent, connection->sentEvent};
  for (void* event : events) {
    // Creation may have failed partway, so some events can be null.
    if (event) qzpi_delete_event(event);
  }
}

// Call it only when the thread has finished or was never created. The lock pointer is copied out
// first because the record that holds it is deleted before the lock.
void freeRecord(CM_EngCommunicatorThread* connection) {
  void* lock = connection->lock;
  deleteEvents(connection);
  if (connection->thread) qzpi_delete_thread(connection->thread);
  cm_commutil_releaseSocket(connection->currentConnector);
  cm_commutil_releaseSocket(connection->nextConnector);
  delete connection;
  if (lock) qzpi_delete_criticalsection(lock);
}

// Nothing here clears stopped again, so the connection cannot be restarted. Setting the start
// event as well wakes a thread that was never started. Repeating the call is harmless, which lets
// a delete follow a stop.
void requestStop(CM_EngCommunicatorThread* connection) {
  CM_SectionGuard guard(connection->lock);
  connection->stopped.store(1);
  connection->stopFlag.store(1);
  qzpi_set_event(connection->stopEvent);
  qzpi_set_event(connection->startEvent);
}

// Takes both connectors out of the record under the lock and releases them without it.
void releaseConnectors(CM_EngCommunicatorThread* connection) {
  CM_TCPConnectInfo* current;
  CM_TCPConnectInfo* next;
  {
    CM_SectionGuard guard(connection->lock);
    current = connection->currentConnector;
    next = connection->nextConnector;
    // A sender that gets the lock after this finds no connector and receives a connect error from
    // sendBlock.
    connection->currentConnector = nullptr;
    connection->nextConnector = nullptr;
  }
  cm_commutil_releaseSocket(current);
  cm_commutil_releaseSocket(next);
}

// A connection whose connector is not installed yet cannot reach its engine: a connect error,
// like a block that does not go out whole.
int sendBlock(CM_TCPConnectInfo* connector, const std::vector<uint8_t>& block, int timeoutMillis) {
  if (!connector) return CM_RESULT_CONNECT_ERROR;
  const int length = static_cast<int>(block.size());
  const int sent = cm_tcpcon_send(connector, reinterpret_cast<const char*>(block.data()), length, timeoutMillis);
  // Transport errors pass through unchanged, while a short write, say 700 of 1000 bytes, becomes a
  // connect error.
  if (sent < 0) return sent;
  return sent == length ? CM_RESULT_OK : CM_RESULT_CONNECT_ERROR;
}

int buildForSend(const CM_EngCommunicatorThread* connection, const CM_QZTPBuildRequest* request,
                 CM_QZTPPacketCopy* packet) {
  // An upload socket got its request header when it was opened or started, so only the bare
  // payload follows. A normal connection gives every request its own header with a new request id.
  if (connection->type == CM_QZTP_CONNECTION_UPLOAD) {
    return cm_commutil_buildCopy([&](CM_QZTPPacket* built) { return cm_qztpconv_build(request, built); }, packet);
  }
  CM_QztpRequestHeaderInfo header;
  std::memset(&header, 0, sizeof header);
  header.requestId = cm_commutil_nextRequestId();
  header.connectionType = CM_QZTP_CONNECTION_NORMAL;
  cm_util_copyText(header.castId, sizeof header.castId, connection->engineInfo->castId);
  cm_util_copyText(header.connectId, sizeof header.connectId, connection->engineInfo->connectId);
  return cm_commutil_buildCopy([&](CM_QZTPPacket* built) { return cm_qztpconv_buildRequest(&header, request, built); },
                               packet);
}

}  // namespace

CM_EngCommunicatorThread* cm_commthread_create(uint8_t type, CM_EngineCommunicatorInfo* engineInfo,
                                               CM_QZTPReceiveCallback receiveCallback,
                                               CM_QZTPStatusCallback statusCallback, void* ownerEvent, void* userData) {
  // The range check relies on upload being the highest connection type. The engine info is stored
  // as a pointer, so it must outlive the connection.
  if (!engineInfo || type > CM_QZTP_CONNECTION_UPLOAD) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Cannot create a connection of type(%d).", type);
    return nullptr;
  }
  // The parentheses zero the record, so freeRecord can tell which handles were created.
  auto* connection = new (std::nothrow) CM_EngCommunicatorThread();
  if (!connection) return nullptr;
  connection->engineInfo = engineInfo;
  connection->type = type;
  connection->ownerEvent = ownerEvent;
  connection->receiveCallback = receiveCallback;
  connection->statusCallback = statusCallback;
  connection->userData = userData;
  connection->forcedSendTimeout = forcedSendTimeout();
  if (qzpi_create_criticalsection(&connection->lock) != 0) {
    delete connection;
    return nullptr;
  }
  // The fields and the lock are set up before this call because the new thread uses them as soon
  // as it runs.
  connection->thread =
      cm_threadutil_createThread(connectionThread, connection, &connection->startEvent, &connection->stopEvent,
                                 &connection->finishedEvent, &connection->resetDoneEvent, &connection->sentEvent);
  if (!connection->thread) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create the thread of connection(%d).", type);
    freeRecord(connection);
    return nullptr;
  }
  return connection;
}

int cm_commthread_start(CM_EngCommunicatorThread* connection, const std::atomic<int32_t>* stopFlag) {
  if (!connection) return CM_RESULT_INVALID_ARGUMENT;
  if (connection->stopped.load()) return CM_RESULT_FAILURE;
  int error = CM_RESULT_OK;
  // Connecting may take long, so it happens without the lock. No header is sent here;
  // firstExchange or the first request does that.
  CM_TCPConnectInfo* connector = cm_commutil_openSocket(connection, false, &error, stopFlag);
  if (!connector) return error;
  CM_TCPConnectInfo* replaced = nullptr;
  int result = CM_RESULT_OK;
  {
    CM_SectionGuard guard(connection->lock);
    // A stop may have come while the connect ran, so the flag is checked again; the fresh
    // connector is then released instead of installed.
    if (connection->stopped.load()) {
      result = CM_RESULT_FAILURE;
      replaced = connector;
    } else {
      replaced = connection->currentConnector;
      connection->currentConnector = connector;
      connection->stopFlag.store(0);
      // Set only after the connector is in place, since the woken thread sizes its chunk from it.
      if (qzpi_set_event(connection->startEvent) != 0) {
        connection->currentConnector = nullptr;
        replaced = connector;
        result = CM_RESULT_FAILURE;
      }
    }
  }
  cm_commutil_releaseSocket(replaced);
  return result;
}

int cm_commthread_stop(CM_EngCommunicatorThread* connection, int timeoutMillis) {
  if (!connection) return CM_RESULT_INVALID_ARGUMENT;
  // The wait that follows must not hold the lock, which the thread needs to leave its loop. Called
  // from a callback it would wait for its own thread and run into the timeout.
  requestStop(connection);
  if (!waitFinished(connection, timeoutMillis)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Timeout occured when waiting completion of the thread.");
    return CM_RESULT_FAILURE;
  }
  // Done only after the thread has finished, so no receive can still be using a connector.
  releaseConnectors(connection);
  return CM_RESULT_OK;
}

int cm_commthread_reset(CM_EngCommunicatorThread* connection) {
  if (!connection) return CM_RESULT_INVALID_ARGUMENT;
  if (connection->type != CM_QZTP_CONNECTION_NORMAL) return CM_RESULT_NOT_SUPPORTED;
  {
    CM_SectionGuard guard(connection->lock);
    if (connection->stopped.load()) return CM_RESULT_FAILURE;
    // A zero timeout only polls. If the start event is not set, no loop was started and there is
    // nothing to reset.
    if (qzpi_wait_event(connection->startEvent, 0) != 0) return CM_RESULT_OK;
    // The request must be recorded before the stop event is set, or the thread could leave its
    // loop, find no request in takeReset and finish. Clearing the start event makes the next run
    // wait for a new start.
    connection->resetRequested.store(1);
    qzpi_reset_event(connection->startEvent);
    if (connection->ownerEvent) qzpi_reset_event(connection->ownerEvent);
    // Cleared before the stop is signalled, so a leftover from an earlier reset is not taken for
    // this one.
    qzpi_reset_event(connection->resetDoneEvent);
    connection->stopFlag.store(1);
    qzpi_set_event(connection->stopEvent);
  }
  // Waits without the lock because takeReset needs it to answer. A stop during the wait turns the
  // result into a failure.
  const bool done = qzpi_wait_event(connection->resetDoneEvent, kResetWaitMillis) == 0;
  if (connection->stopped.load() || !done) return CM_RESULT_FAILURE;
  releaseConnectors(connection);
  return CM_RESULT_OK;
}

int cm_commthread_delete(CM_EngCommunicatorThread* connection) {
  if (!connection) return CM_RESULT_INVALID_ARGUMENT;
  // After success the pointer is dead. After a failure the record remains and the delete can be
  // tried again. Like a stop, it cannot succeed from the connection's own callback.
  requestStop(connection);
  if (!waitFinished(connection, kDeleteWaitMillis)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Connection(%d) thread still runs; its record is kept.", connection->type);
    return CM_RESULT_FAILURE;
  }
  freeRecord(connection);
  return CM_RESULT_OK;
}

int cm_commthread_send(CM_EngCommunicatorThread* connection, const CM_QZTPBuildRequest* request) {
  if (!connection || !request) return CM_RESULT_INVALID_ARGUMENT;
  if (connection->stopped.load()) return CM_RESULT_FAILURE;
  if (connection->type == CM_QZTP_CONNECTION_DOWNLOAD) return CM_RESULT_NOT_SUPPORTED;
  CM_QZTPPacketCopy packet;
  // Built before the lock is taken, so that building does not hold up the receiving thread.
  int result = buildForSend(connection, request, &packet);
  if (result != CM_RESULT_OK) return result;
  if (packet.first.empty()) return CM_RESULT_NOT_SUPPORTED;
  const int forced = connection->forcedSendTimeout;
  // Held across both blocks, so two senders cannot mix their blocks on the socket.
  CM_SectionGuard guard(connection->lock);
  if (connection->stopped.load()) return CM_RESULT_FAILURE;
  // A configured timeout replaces both defaults: with 2000 each block gets 2000 ms; with 0 the
  // first gets 1000 ms and the data 5000 ms.
  result = sendBlock(connection->currentConnector, packet.first, forced > 0 ? forced : kFirstBlockTimeoutMillis);
  if (result == CM_RESULT_OK && !packet.data.empty()) {
    result = sendBlock(connection->currentConnector, packet.data, forced > 0 ? forced : kDataBlockTimeoutMillis);
  }
  // Set after a failed send too, so that firstExchange of a normal connection goes on to the
  // receive loop.
  qzpi_set_event(connection->sentEvent);
  return result;
}
