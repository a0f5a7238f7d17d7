/*
 * Supplies the building blocks of a connection: incremental assembly of headers and payloads,
 * packet copies, and opening, preparing and switching sockets. An assembly collects a fixed head
 * first, reads the declared length from it and then collects the rest, keeping its progress
 * between calls. Rotation has two steps: a next socket is opened beside the current one when the
 * request span has passed, and later takes its place. The connection's lock guards both connectors
 * and the switch counters, while connecting is done outside it.
 */
#include "client_common/cm_commutil.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr int kHeaderSendTimeoutMillis = 1000;
constexpr int kSwitchReceiveTimeoutMillis = 30;
constexpr int kSwitchReceiveSize = 256;
constexpr int kStartStopTimeoutMillis = 10000;
constexpr uint32_t kMagicSize = 4;
const uint8_t kMagic[kMagicSize] = {'Q', 'Z', 'T', 'P'};

std::atomic<uint32_t> g_requestIdCounter{0};
// Held through a build and the copying of its result, in cm_commutil_buildCopy.
std::mutex g_buildLock;

// Copies at most `wanted - collected` bytes into the buffer.
uint32_t collect(CM_QZTPAssembly* assembly, uint32_t wanted, const uint8_t* bytes, uint32_t size) {
  // With 40 wanted, 30 collected and 25 offered, 10 are taken and 15 stay with the caller. The
  // caller must make sure that the buffer holds the wanted size.
  const uint32_t missing = wanted > assembly->collected ? wanted - assembly->collected : 0;
  const uint32_t taken = size < missing ? size : missing;
  std::memcpy(assembly->buffer + assembly->collected, bytes, taken);
  assembly->collected += taken;
  return taken;
}

uint64_t now() {
  uint64_t value = 0;
  qzpi_time(&value);
  return value;
}

uint16_t requestSpan(const CM_EngCommunicatorThread* connection) {
  const CM_EngineCommunicatorInfo* info = connection->engineInfo;
  // In seconds; every type other than download gets the upload span.
  return connection->type == CM_QZTP_CONNECTION_DOWNLOAD ? info->downRequestSpan : info->upRequestSpan;
}

bool sendWhole(CM_TCPConnectInfo* connector, const std::vector<uint8_t>& block) {
  const int length = static_cast<int>(block.size());
  return cm_tcpcon_send(connector, reinterpret_cast<const char*>(block.data()), length, kHeaderSendTimeoutMillis) ==
         length;
}

// Keeps the first four bytes a prepared upload socket received; false when they are not "QZTP".
bool collectUploadAnswer(CM_EngCommunicatorThread* connection, const uint8_t* bytes, int size) {
  // Bytes beyond the fourth are dropped, as nothing reads an upload's answer further.
  for (int i = 0; i < size && connection->uploadSwitchCount < kMagicSize; ++i) {
    connection->uploadSwitchBytes[connection->uploadSwitchCount++] = bytes[i];
  }
  // Compares only what has arrived, so the answer may come in parts: "QZ" passes with a count of 2
  // and the caller waits for the rest, while "QX" fails at once.
  if (std::memcmp(connection->uploadSwitchBytes, kMagic, connection->uploadSwitchCount) == 0) return true;
  connection->uploadSwitchCount = 0;
  return false;
}

}  // namespace

// The first id is 1. The atomic counter gives concurrent callers different ids until it wraps
// after 4294967295.
uint32_t cm_commutil_nextRequestId(void) { return g_requestIdCounter.fetch_add(1) + 1; }

int cm_commutil_initAssembly(CM_QZTPAssembly* assembly, uint32_t size, uint32_t limit) {
  std::memset(assembly, 0, sizeof *assembly);
  assembly->buffer = static_cast<uint8_t*>(qzpi_malloc(size));
  if (!assembly->buffer) return CM_RESULT_BUFFER_ALLOCATION;
  assembly->size = size;
  assembly->limit = limit;
  return CM_RESULT_OK;
}

void cm_commutil_freeAssembly(CM_QZTPAssembly* assembly) {
  qzpi_free(assembly->buffer);
  std::memset(assembly, 0, sizeof *assembly);
}

// Buffer, size and limit stay, so a buffer that has grown is reused for the next item.
void cm_commutil_clearAssembly(CM_QZTPAssembly* assembly) {
  assembly->collected = 0;
  assembly->expected = 0;
}

int cm_commutil_assembleHeader(CM_QZTPAssembly* assembly, const uint8_t* bytes, uint32_t size, uint32_t* consumed) {
  *consumed = 0;
  // An expected size of 0 marks the first stage, in which the minimum header is not whole yet. A
  // later call with more bytes resumes there.
  if (assembly->expected == 0) {
    *consumed += collect(assembly, CM_QZTP_RESPONSE_HEADER_MIN_SIZE, bytes, size);
    if (assembly->collected < CM_QZTP_RESPONSE_HEADER_MIN_SIZE) return CM_COMMUTIL_INCOMPLETE;
    if (std::memcmp(assembly->buffer, kMagic, kMagicSize) != 0) return CM_RESULT_QZTP_BAD_HEADER;
    const uint32_t declared = cm_util_getU32(assembly->buffer + 4);
    // Unlike a payload, a header never grows its buffer; a longer one is refused.
    if (declared > assembly->size) return CM_RESULT_QZTP_BAD_HEADER;
    // A declared length below the minimum is raised to it, because that many bytes are already
    // collected and the equality test below could otherwise never hold.
    assembly->expected =
        declared < CM_QZTP_RESPONSE_HEADER_MIN_SIZE ? uint32_t{CM_QZTP_RESPONSE_HEADER_MIN_SIZE} : declared;
  }
  *consumed += collect(assembly, assembly->expected, bytes + *consumed, size - *consumed);
  return assembly->collected == assembly->expected ? CM_COMMUTIL_COMPLETE : CM_COMMUTIL_INCOMPLETE;
}

int cm_commutil_assemblePayload(CM_QZTPAssembly* assembly, const uint8_t* bytes, uint32_t size, uint32_t* consumed) {
  *consumed = 0;
  if (assembly->expected == 0) {
    *consumed += collect(assembly, CM_QZTP_PAYLOAD_HEAD_SIZE, bytes, size);
    if (assembly->collected < CM_QZTP_PAYLOAD_HEAD_SIZE) return CM_COMMUTIL_INCOMPLETE;
    // The length is in bytes 2 to 5 and counts the whole payload, head included. Zero is refused,
    // and so is 70000 where the limit is 65536.
    const uint32_t declared = cm_util_getU32(assembly->buffer + 2);
    if (declared == 0 || declared > assembly->limit) return CM_RESULT_QZTP_UNKNOWN_PAYLOAD;
    assembly->expected = declared < CM_QZTP_PAYLOAD_HEAD_SIZE ? uint32_t{CM_QZTP_PAYLOAD_HEAD_SIZE} : declared;
    // Grows to the exact size: a declared 2000 turns a 1024-byte buffer into one of 2000, and the
    // collected head is kept.
    if (assembly->expected > assembly->size) {
      // Held in a separate variable, so a failure does not overwrite the pointer that
      // cm_commutil_freeAssembly has to free.
      void* grown = qzpi_realloc(assembly->buffer, assembly->expected);
      if (!grown) return CM_RESULT_BUFFER_ALLOCATION;
      assembly->buffer = static_cast<uint8_t*>(grown);
      assembly->size = assembly->expected;
    }
  }
  *consumed += collect(assembly, assembly->expected, bytes + *consumed, size - *consumed);
  return assembly->collected == assembly->expected ? CM_COMMUTIL_COMPLETE : CM_COMMUTIL_INCOMPLETE;
}

int cm_commutil_buildCopy(const std::function<int(CM_QZTPPacket*)>& build, CM_QZTPPacketCopy* copy) {
  // The packet only points at the built bytes, so the lock must last until they are copied;
  // another build through here cannot come between. The mutex is not recursive, so the build
  // function must not call this one. On an error the copy is left untouched.
  std::lock_guard<std::mutex> lock(g_buildLock);
  CM_QZTPPacket packet;
  std::memset(&packet, 0, sizeof packet);
  const int result = build(&packet);
  if (result != CM_RESULT_OK) return result;
  copy->first.assign(packet.first, packet.first + packet.firstLength);
  copy->data.assign(packet.data, packet.data + packet.dataLength);
  return CM_RESULT_OK;
}

int cm_commutil_makeRequestHeader(const CM_EngineCommunicatorInfo* engineInfo, uint8_t type, CM_QZTPPacketCopy* copy) {
  if (!engineInfo || !copy) return CM_RESULT_INVALID_ARGUMENT;
  CM_QztpRequestHeaderInfo header;
  std::memset(&header, 0, sizeof header);
  header.requestId = cm_commutil_nextRequestId();
  header.connectionType = type;
  // The life time stays 0 for a normal connection, whose socket is not rotated.
  if (type == CM_QZTP_CONNECTION_DOWNLOAD) header.socketLifeTime = engineInfo->downSessionContinueTime;
  if (type == CM_QZTP_CONNECTION_UPLOAD) header.socketLifeTime = engineInfo->upSessionContinueTime;
  cm_util_copyText(header.castId, sizeof header.castId, engineInfo->castId);
  cm_util_copyText(header.connectId, sizeof header.connectId, engineInfo->connectId);
  return cm_commutil_buildCopy(
      [&](CM_QZTPPacket* packet) { return cm_qztpconv_getRequestHeader(&header, type, packet); }, copy);
}

void cm_commutil_notifyStatus(CM_EngCommunicatorThread* connection, int32_t code, int32_t kind) {
  if (!connection->statusCallback) return;
  CM_QZTPConnectStatusInfo info;
  info.code = code;
  info.connectionType = connection->type;
  info.kind = kind;
  info.engineInfo = connection->engineInfo;
  info.connection = connection;
  info.userData = connection->userData;
  connection->statusCallback(&info);
}

int cm_commutil_startCommunicator(const char* castId, uint8_t type, CM_QZTPReceiveCallback receiveCallback,
                                  CM_QZTPStatusCallback statusCallback, CM_EngCommunicatorThread** connection,
                                  void* ownerEvent, void* userData) {
  if (!connection) return CM_RESULT_INVALID_ARGUMENT;
  CM_EngineCommunicatorInfo* info = nullptr;
  if (cm_env_getEngineCommunicatorInfo(castId, &info) != CM_RESULT_OK || !info) return CM_RESULT_FAILURE;
  CM_EngCommunicatorThread* created =
      cm_commthread_create(type, info, receiveCallback, statusCallback, ownerEvent, userData);
  if (!created) return CM_RESULT_FAILURE;
  // The thread may already run callbacks before the caller's pointer is set, so a callback should
  // take the connection from its info. On a failure the caller's pointer is not written.
  const int started = cm_commthread_start(created);
  if (started != CM_RESULT_OK) {
    cm_commthread_stop(created, kStartStopTimeoutMillis);
    cm_commthread_delete(created);
    return started;
  }
  *connection = created;
  return CM_RESULT_OK;
}

// Returns a connected connector that the caller owns, or null with the error set. The connect may
// block, so callers do not hold the connection's lock.
CM_TCPConnectInfo* cm_commutil_openSocket(CM_EngCommunicatorThread* connection, bool sendHeader, int* error,
                                          const std::atomic<int32_t>* stopFlag) {
  const CM_EngineCommunicatorInfo* info = connection->engineInfo;
  CM_TCPConnectInfo* connector = cm_tcpcon_create(info->engineAddress, info->enginePort);
  if (!connector) {
    *error = CM_RESULT_CONNECT_ERROR;
    return nullptr;
  }
  *error = cm_tcpcon_connect(connector, stopFlag);
  if (*error != CM_RESULT_OK) {
    cm_tcpcon_delete(connector);
    return nullptr;
  }
  if (!sendHeader) return connector;
  CM_QZTPPacketCopy header;
  // With the header sent in advance, the engine's answer is the first thing to arrive on a
  // prepared socket.
  if (cm_commutil_makeRequestHeader(info, connection->type, &header) == CM_RESULT_OK &&
      sendWhole(connector, header.first)) {
    return connector;
  }
  cm_commutil_releaseSocket(connector);
  *error = CM_RESULT_CONNECT_ERROR;
  return nullptr;
}

void cm_commutil_releaseSocket(CM_TCPConnectInfo* connector) {
  if (!connector) return;
  cm_tcpcon_disconnect(connector);
  cm_tcpcon_delete(connector);
}

int cm_commutil_prepareNextSocket(CM_EngCommunicatorThread* connection) {
  // The lock covers only the decision. With a span of 120, a socket is due 120000 ms after the
  // current one started, provided none is prepared yet. Not being due counts as success.
  qzpi_enter_criticalsection(connection->lock);
  const bool due = !connection->nextConnector &&
                   now() - connection->socketStartTime >= static_cast<uint64_t>(requestSpan(connection)) * 1000;
  qzpi_leave_criticalsection(connection->lock);
  if (!due) return CM_RESULT_OK;
  int error = CM_RESULT_OK;
  // The connection's stop flag gives up a connect to an engine that does not accept.
  CM_TCPConnectInfo* next = cm_commutil_openSocket(connection, true, &error, &connection->stopFlag);
  if (!next) return CM_RESULT_CONNECT_ERROR;
  qzpi_enter_criticalsection(connection->lock);
  // Checked again because a stop may have come during the connect; a socket that is not installed
  // is released after the lock is left.
  const bool install = !connection->nextConnector && !connection->stopped.load();
  if (install) {
    connection->nextConnector = next;
    connection->uploadSwitchCount = 0;
  }
  qzpi_leave_criticalsection(connection->lock);
  if (!install) cm_commutil_releaseSocket(next);
  return CM_RESULT_OK;
}

int cm_commutil_switchUploadSocket(CM_EngCommunicatorThread* connection) {
  CM_SectionGuard guard(connection->lock);
  const uint64_t continueMillis = static_cast<uint64_t>(connection->engineInfo->upSessionContinueTime) * 1000;
  // With a request span of 120 and a continue time of 180, the next socket is prepared after 120 s
  // and takes over after 180 s at the earliest.
  if (!connection->nextConnector || now() - connection->socketStartTime < continueMillis) return CM_RESULT_FAILURE;
  // A failure below leaves the current socket in use and the next pass tries again. Once all four
  // bytes have been matched, later tries skip the receive.
  if (connection->uploadSwitchCount < kMagicSize) {
    uint8_t received[kSwitchReceiveSize];
    const int got = cm_tcpcon_recv(connection->nextConnector, reinterpret_cast<char*>(received), kSwitchReceiveSize,
                                   kSwitchReceiveTimeoutMillis);
    if (got <= 0 || !collectUploadAnswer(connection, received, got)) return CM_RESULT_FAILURE;
    if (connection->uploadSwitchCount < kMagicSize) return CM_RESULT_FAILURE;
  }
  // The engine is told on the old socket that it ends, before that socket is released. If this
  // fails, no switch happens.
  const CM_QZTPBuildRequest request = {CM_QZTP_TERMINATE, nullptr};
  CM_QZTPPacketCopy terminate;
  if (cm_commutil_buildCopy([&](CM_QZTPPacket* packet) { return cm_qztpconv_build(&request, packet); }, &terminate) !=
          CM_RESULT_OK ||
      !sendWhole(connection->currentConnector, terminate.first)) {
    return CM_RESULT_FAILURE;
  }
  cm_commutil_switchSocket(connection);
  return CM_RESULT_OK;
}

// The caller must hold the connection's lock, since senders use currentConnector under it. The
// record keeps ownership of the prepared connector, and the rotation times count anew from here.
void cm_commutil_switchSocket(CM_EngCommunicatorThread* connection) {
  cm_commutil_releaseSocket(connection->currentConnector);
  connection->currentConnector = connection->nextConnector;
  connection->nextConnector = nullptr;
  connection->uploadSwitchCount = 0;
  connection->socketStartTime = now();
}
