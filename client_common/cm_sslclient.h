// cm_sslclient: the TLS client under the TCP connector, over the platform's TLS entry points.
// This platform provides no TLS, so initialisation ends without a context and no client can
// be created. The process-wide TLS state is made once, before any connector exists; one
// client is used by one connection's owner at a time.
#pragma once

#include <cstdint>

#include "client_common/cm_sockcon.h"

struct CM_SSLClientInfo {
  void* session;  // the platform's TLS session
  void* socket;   // null while not connected
  char host[CM_SOCKCON_TEXT_SIZE];
  int32_t port;
  int32_t receiveBufferSize;
};

// Makes the TLS state and context: 0; -1 when called again after a success ("Call
// cm_sslclient_initialize once."); -8 when the platform gives no context (state released).
int cm_sslclient_initialize(void);
// A client with a TLS session for the host and port; null without one (always here).
CM_SSLClientInfo* cm_sslclient_create(const char* host, int port);
void cm_sslclient_delete(CM_SSLClientInfo* client);
// Direct connect (no proxy) and handshake: 0; -1009 passes through; other connect failures
// -2051. The platform has no handshake entry point, so a connected socket is closed again
// with -2051. `stopFlag` as for cm_sockcon_connect.
int cm_sslclient_connect(CM_SSLClientInfo* client, const std::atomic<int32_t>* stopFlag = nullptr);
// Bytes written or read; -1 for bad arguments; -2100 when the platform transfers nothing.
int cm_sslclient_write(CM_SSLClientInfo* client, const char* data, int length);
int cm_sslclient_read(CM_SSLClientInfo* client, char* buffer, int size);
// TLS shutdown, then the socket shut down and closed: 0; -1 without a socket.
int cm_sslclient_disconnect(CM_SSLClientInfo* client);
