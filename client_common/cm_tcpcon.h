// cm_tcpcon: the TCP connector, the one stream the engine's connections use: create for a
// host and port, connect, send and receive with time-outs, disconnect, delete. Plain TCP or
// TLS as cm_tcpcon_initialize chose (once, before any connector exists). A connector is used
// by one owner at a time; its own lock is for that owner, never taken here.
#pragma once

#include <cstdint>

#include "client_common/cm_sslclient.h"
#include "client_common/cm_tcpclient.h"

struct CM_TCPConnectInfo {
  int32_t receiveSize;  // 1 MiB
  void* lock;
  CM_TCPClientInfo* tcpClient;  // set when TLS is off
  CM_SSLClientInfo* sslClient;  // set when TLS is on
};

// Reads "QZ_DISABLE_SSL": TLS unless the key exists and is "ON". With TLS, the TLS
// client's initialisation result; otherwise 0.
int cm_tcpcon_initialize(void);
// A connector for the host and port; null when the host is null or anything could not be
// made (with TLS on this platform: always).
CM_TCPConnectInfo* cm_tcpcon_create(const char* host, int port);
// 0; -1003 connection failed (also the TLS -2051 and -2052); -2, -1002, -1006, -1009, -7,
// -1 from the socket connector. A non-zero `*stopFlag` (optional) gives up a pending connect.
int cm_tcpcon_connect(CM_TCPConnectInfo* connector, const std::atomic<int32_t>* stopFlag = nullptr);
// Bytes sent (fewer than `length` when the time-out passed midway); -1003 nothing could be
// sent in time or sending failed; -1006 a TLS time-out; -2 null arguments.
int cm_tcpcon_send(CM_TCPConnectInfo* connector, const char* data, int length, int timeoutMillis);
// Bytes received (at least 1); -1006 nothing in time; -1003 the peer closed or receiving
// failed; -2 null arguments or a size of 0 or less.
int cm_tcpcon_recv(CM_TCPConnectInfo* connector, char* buffer, int size, int timeoutMillis);
// 0; -1 when not connected; -2 for null.
int cm_tcpcon_disconnect(CM_TCPConnectInfo* connector);
// Deletes the lock, closes the socket if there is one and frees everything.
void cm_tcpcon_delete(CM_TCPConnectInfo* connector);
