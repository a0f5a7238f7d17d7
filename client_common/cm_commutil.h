// Helpers of the QZTP connections: the request-id counter (one process-wide atomic value; any
// thread), the response-header and payload assemblers (one per receive loop, used by its thread
// only), the request header of a streaming socket, status reports, bringing a connection up, and
// the socket rotation steps (called by the connection's own thread; they take its lock).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "client_common/cm_commthread.h"

// A fresh request id: 1 for the first call of the process, then 2, 3, ...; never the same twice
// (until the 32-bit counter wraps).
uint32_t cm_commutil_nextRequestId(void);

// Collects one response header or one payload out of received chunks. The payload buffer grows
// up to `limit` bytes.
struct CM_QZTPAssembly {
  uint8_t* buffer;
  uint32_t size;
  uint32_t limit;
  uint32_t collected;
  uint32_t expected;  // 0 until known
};

enum {
  CM_COMMUTIL_INCOMPLETE = 0,
  CM_COMMUTIL_COMPLETE = 1,
};

// A buffer of `size` bytes growing to `limit`: 0, or -7.
int cm_commutil_initAssembly(CM_QZTPAssembly* assembly, uint32_t size, uint32_t limit);
void cm_commutil_freeAssembly(CM_QZTPAssembly* assembly);
void cm_commutil_clearAssembly(CM_QZTPAssembly* assembly);
// Take from `bytes` what the header needs; `*consumed` tells how many were taken. COMPLETE,
// INCOMPLETE, or -1008 for a bad magic or a header longer than the buffer.
int cm_commutil_assembleHeader(CM_QZTPAssembly* assembly, const uint8_t* bytes, uint32_t size, uint32_t* consumed);
// The same for a payload: -1007 for a declared length of 0 or above the limit, -7 when the
// buffer cannot grow. A declared length of 1 to 5 completes after the 6-byte head.
int cm_commutil_assemblePayload(CM_QZTPAssembly* assembly, const uint8_t* bytes, uint32_t size, uint32_t* consumed);

// A built packet copied out of the converter's process-wide pools.
struct CM_QZTPPacketCopy {
  std::vector<uint8_t> first;
  std::vector<uint8_t> data;
};

// Runs `build` (a cm_qztpconv_ builder) under the process-wide build lock and copies what it
// built: the builder's result (0 with the copy filled).
int cm_commutil_buildCopy(const std::function<int(CM_QZTPPacket*)>& build, CM_QZTPPacketCopy* copy);
// The request header of a fresh socket of `type` (socket life: the download or upload session
// continue time, else 0).
int cm_commutil_makeRequestHeader(const CM_EngineCommunicatorInfo* engineInfo, uint8_t type, CM_QZTPPacketCopy* copy);
void cm_commutil_notifyStatus(CM_EngCommunicatorThread* connection, int32_t code, int32_t kind);
// Creates and starts a connection for the cast's communicator record: 0; -1 no record or no
// connection; the start's error (the connection is then deleted).
int cm_commutil_startCommunicator(const char* castId, uint8_t type, CM_QZTPReceiveCallback receiveCallback,
                                  CM_QZTPStatusCallback statusCallback, CM_EngCommunicatorThread** connection,
                                  void* ownerEvent, void* userData);

// A connected connector to the connection's engine; with `sendHeader` its request header went
// out whole too. Connects without the connection's lock; a non-zero `*stopFlag` (optional)
// gives up a pending connect. Null on failure (`*error` says why).
CM_TCPConnectInfo* cm_commutil_openSocket(CM_EngCommunicatorThread* connection, bool sendHeader, int* error,
                                          const std::atomic<int32_t>* stopFlag = nullptr);
// Disconnects and frees a connector; null is ignored.
void cm_commutil_releaseSocket(CM_TCPConnectInfo* connector);
// Rotation step 1 (download and upload): when no next socket exists and the request span has
// passed since the current socket started, opens the next one: 0 (also when not due), -1003
// (also when the connection's stop flag gave up the connect).
int cm_commutil_prepareNextSocket(CM_EngCommunicatorThread* connection);
// Rotation step 2 (upload): when the next socket's engine has answered "QZTP" and the session
// continue time has passed, ends the current socket with a terminate and switches: 0; -1 not
// switched (tried again on the next pass).
int cm_commutil_switchUploadSocket(CM_EngCommunicatorThread* connection);
// Rotation step 3: the next socket becomes the current one (none when there is no next).
// Caller holds the connection's lock.
void cm_commutil_switchSocket(CM_EngCommunicatorThread* connection);
