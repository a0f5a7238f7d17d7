// cm_tcpclient: the plain TCP client under the TCP connector: one socket to one host and
// port, sends and receives bounded by the caller's time-out. The connector's owner
// serialises the calls on one client.
#pragma once

#include <cstdint>

#include "client_common/cm_sockcon.h"

enum { CM_TCPCLIENT_RECEIVE_BUFFER_SIZE = 1048576 };

struct CM_TCPClientInfo {
  char host[CM_SOCKCON_TEXT_SIZE];  // dotted IPv4 text or a host name
  int32_t port;
  int32_t receiveBufferSize;
  void* socket;  // null while not connected
};

// A client for the host (cut at 256 characters) and port; null when the host is null or
// memory is short.
CM_TCPClientInfo* cm_tcpclient_create(const char* host, int port);
// Closes the socket if there is one and frees the client.
void cm_tcpclient_delete(CM_TCPClientInfo* client);
// cm_sockcon_connect's result (through the configured proxy, if any; `stopFlag` as there).
int cm_tcpclient_connect(CM_TCPClientInfo* client, const std::atomic<int32_t>* stopFlag = nullptr);
// Sends the whole block within the time-out: the bytes sent (fewer when the time ran out or
// sending failed after a part); -1003 when nothing could be sent in time, -1004 when
// sending failed at once.
int cm_tcpclient_send(CM_TCPClientInfo* client, const char* data, int length, int timeoutMillis);
// One receive after waiting for data: its count (0 when the peer closed), -1006 nothing in
// time, -1003 the wait failed, -1005 receiving failed.
int cm_tcpclient_recv(CM_TCPClientInfo* client, char* buffer, int size, int timeoutMillis);
// Shuts the socket down, closes and forgets it: 0; -1 without a socket.
int cm_tcpclient_disconnect(CM_TCPClientInfo* client);
