/*
 * Wraps one socket in a record that remembers its host and port, so it can be connected again
 * after a disconnect. Creating the record opens nothing; cm_tcpclient_connect stores the socket in
 * it, and sending and receiving are refused until then. Both wait for readiness with a time-out
 * before they touch the data.
 */
#include "client_common/cm_tcpclient.h"

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr int kSelectWrite = 0;
constexpr int kSelectRead = 1;
constexpr int kNonBlocking = 0;
constexpr int kBlocking = 1;

uint64_t nowMillis() {
  uint64_t now = 0;
  qzpi_time(&now);
  return now;
}

}  // namespace

CM_TCPClientInfo* cm_tcpclient_create(const char* host, int port) {
  if (!host) return nullptr;
  auto* client = static_cast<CM_TCPClientInfo*>(qzpi_malloc(sizeof(CM_TCPClientInfo)));
  if (!client) return nullptr;
  qzpi_memset(client, sizeof *client);
  cm_util_copyText(client->host, sizeof client->host, host);
  client->port = port;
  client->receiveBufferSize = CM_TCPCLIENT_RECEIVE_BUFFER_SIZE;
  return client;
}

void cm_tcpclient_delete(CM_TCPClientInfo* client) {
  if (!client) return;
  cm_sockcon_release(client->socket);
  qzpi_free(client);
}

int cm_tcpclient_connect(CM_TCPClientInfo* client, const std::atomic<int32_t>* stopFlag) {
  if (!client) return CM_RESULT_INVALID_ARGUMENT;
  // Needed for this call only; cm_sockcon_connect fills it before use.
  CM_ProxyInfo proxy;
  return cm_sockcon_connect(client->host, client->port, client->receiveBufferSize, &proxy, &client->socket, stopFlag);
}

// The socket is blocking for receives and the TLS layer; for the send it is non-blocking, so
// that each send takes only what fits and a peer that stops reading cannot hold the caller
// past its time-out.
int cm_tcpclient_send(CM_TCPClientInfo* client, const char* data, int length, int timeoutMillis) {
  if (!client || !client->socket || !data || length < 0) return CM_RESULT_INVALID_ARGUMENT;
  // A negative time-out puts the deadline at now, though the first wait still gets the value
  // unchanged.
  const uint64_t deadline = nowMillis() + static_cast<uint64_t>(timeoutMillis < 0 ? 0 : timeoutMillis);
  int waitMillis = timeoutMillis;
  int sent = 0;
  bool failed = false;
  qzpi_socket_setBlockingMode(client->socket, kNonBlocking);
  while (sent < length && qzpi_socket_select(client->socket, kSelectWrite, waitMillis) > 0) {
    const int accepted = qzpi_socket_send(client->socket, data + sent, length - sent);
    if (accepted <= 0) {
      failed = true;
      break;
    }
    sent += accepted;
    const uint64_t now = nowMillis();
    // Each wait gets only what is left: of 1000 ms, 700 remain after 300. At 0 the loop goes on
    // only while the socket is writable at once.
    waitMillis = now >= deadline ? 0 : static_cast<int>(deadline - now);
  }
  qzpi_socket_setBlockingMode(client->socket, kBlocking);
  // A partial send counts as success: 400 of 1000 bytes returns 400, and the caller has to send
  // the rest. The error codes mean that nothing was accepted.
  if (sent > 0 || length == 0) return sent;
  return failed ? CM_RESULT_SEND_ERROR : CM_RESULT_CONNECT_ERROR;
}

int cm_tcpclient_recv(CM_TCPClientInfo* client, char* buffer, int size, int timeoutMillis) {
  if (!client || !client->socket || !buffer) return CM_RESULT_INVALID_ARGUMENT;
  const int ready = qzpi_socket_select(client->socket, kSelectRead, timeoutMillis);
  if (ready < 0) return CM_RESULT_CONNECT_ERROR;
  if (ready == 0) return CM_RESULT_TIMEOUT;
  const int received = qzpi_socket_recv(client->socket, buffer, size);
  // A 0 from the receive is passed on as 0, distinct from the time-out code.
  return received < 0 ? CM_RESULT_RECEIVE_ERROR : received;
}

int cm_tcpclient_disconnect(CM_TCPClientInfo* client) {
  if (!client || !client->socket) return CM_RESULT_FAILURE;
  cm_sockcon_release(client->socket);
  client->socket = nullptr;
  return CM_RESULT_OK;
}
