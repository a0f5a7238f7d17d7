// One QZTP connection to an engine (normal, download or upload), served by a thread of its own
// that alone receives, assembles and dispatches payloads and rotates the download and upload
// sockets. Any thread may send, start, stop or reset; every send, receive (30 ms at most),
// rotation and switch holds the connection's lock, and no call waits while holding it.
// The callbacks run on the connection's thread without the lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/cm_engcomm.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/cm_tcpcon.h"

enum CM_QZTPConnectStatusKind {
  CM_QZTP_STATUS_READY = 0,   // the first response header arrived
  CM_QZTP_STATUS_CLOSED = 1,  // the receive loop has ended
  CM_QZTP_STATUS_ERROR = 4,   // the receive loop ended with the code
};

struct CM_QZTPRecvDataInfo {
  int32_t status;  // always 0
  uint8_t connectionType;
  uint16_t dataType;                   // PT x 256 + PST
  const CM_QZTPParsedPayload* parsed;  // null for a data type outside the parse table
  CM_EngineCommunicatorInfo* engineInfo;
  CM_EngCommunicatorThread* connection;
  void* userData;
};

struct CM_QZTPConnectStatusInfo {
  int32_t code;
  uint8_t connectionType;
  int32_t kind;  // CM_QZTPConnectStatusKind
  CM_EngineCommunicatorInfo* engineInfo;
  CM_EngCommunicatorThread* connection;
  void* userData;
};

typedef void (*CM_QZTPReceiveCallback)(const CM_QZTPRecvDataInfo* info);
typedef void (*CM_QZTPStatusCallback)(const CM_QZTPConnectStatusInfo* info);

struct CM_EngCommunicatorThread {
  CM_EngineCommunicatorInfo* engineInfo;
  uint8_t type;
  std::atomic<int32_t> ready;
  CM_TCPConnectInfo* currentConnector;
  CM_TCPConnectInfo* nextConnector;
  void* lock;
  void* thread;
  void* startEvent;
  std::atomic<int32_t> stopFlag;
  void* stopEvent;
  void* finishedEvent;
  void* resetDoneEvent;
  void* sentEvent;
  void* ownerEvent;
  CM_QZTPReceiveCallback receiveCallback;
  CM_QZTPStatusCallback statusCallback;
  void* userData;
  std::atomic<int32_t> resetRequested;
  std::atomic<int32_t> stopped;
  int32_t forcedSendTimeout;     // ms; 0 when not configured
  std::atomic<bool> exited;      // the thread has made its last touch of the record
  uint64_t socketStartTime;      // ms, client clock; written under the lock
  uint8_t uploadSwitchBytes[4];  // the first bytes received on a prepared upload socket
  uint32_t uploadSwitchCount;
};

// The record with its thread waiting for the start; null on any failure or a bad type.
CM_EngCommunicatorThread* cm_commthread_create(uint8_t type, CM_EngineCommunicatorInfo* engineInfo,
                                               CM_QZTPReceiveCallback receiveCallback,
                                               CM_QZTPStatusCallback statusCallback, void* ownerEvent, void* userData);
// 0; -1 stopped or the start event could not be set; a connect error of the transport (also
// when a non-zero `*stopFlag`, optional, gave up the pending connect).
int cm_commthread_start(CM_EngCommunicatorThread* connection, const std::atomic<int32_t>* stopFlag = nullptr);
// 0 after the thread finished (connectors released); -1 when it did not finish in time.
int cm_commthread_stop(CM_EngCommunicatorThread* connection, int timeoutMillis);
// Normal connections only (others -4): 0 once the loop is ready for the next start; -1 stopped
// or not reset in time.
int cm_commthread_reset(CM_EngCommunicatorThread* connection);
// Stops the thread if needed and frees everything: 0. A thread that does not finish within
// 10 s keeps its record (logged, never freed under it): -1.
int cm_commthread_delete(CM_EngCommunicatorThread* connection);
// 0; -1 stopped; -4 on a download connection; -1003 when a block did not go out whole or the
// connection has no connector yet; the converter's and transport's errors.
int cm_commthread_send(CM_EngCommunicatorThread* connection, const CM_QZTPBuildRequest* request);
