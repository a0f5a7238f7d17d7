/*
 * Keeps one process-wide TLS context and gives each client its own session made from it.
 * cm_sslclient_initialize has to succeed before cm_sslclient_create can return a client.
 * Connecting opens a direct socket through cm_sockcon_connect and releases it again, so no path
 * through cm_sslclient_connect returns success. Reads and writes go through the session, not the
 * socket, and deletion ends the connection before it frees the session.
 */
#include "client_common/cm_sslclient.h"

#include "client_common/cm_config.h"
#include "client_common/cm_result.h"
#include "client_common/cm_tcpclient.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr int kNoContext = -8;

struct TlsState {
  void* lock;
  void* context;
  int32_t retryInterval;
};

// Made by cm_sslclient_initialize before any connector exists.
TlsState* g_tls = nullptr;

// Copes with a half-built state, so a failing step of the initialisation can call it. Clearing
// g_tls lets a later initialisation start afresh.
void releaseState() {
  if (!g_tls) return;
  if (g_tls->context) qzpi_SSL_CTX_free(g_tls->context);
  if (g_tls->lock) qzpi_delete_criticalsection(g_tls->lock);
  qzpi_free(g_tls);
  g_tls = nullptr;
}

void readSettings(TlsState* state) {
  if (cm_config_isSwitchOnByName("QZ_SSL_CIPHER_NONE")) CM_DEBUG_LOG(CM_LOG_INFO, "QZ_SSL_CIPHER_NONE is ON");
  // Starts at -1 so that only a value really read, and not negative, replaces the zero already in
  // the state; a setting of -5 is ignored.
  int interval = -1;
  if (cm_config_getIntValueByName("QZ_SSL_RETRY_INTERVAL", &interval) == 0 && interval >= 0) {
    state->retryInterval = interval;
  }
}

}  // namespace

int cm_sslclient_initialize(void) {
  // Only a state with a context counts as initialised: a call after a failure may try again, and a
  // call after a success leaves the context in use untouched.
  if (g_tls && g_tls->context) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Call cm_sslclient_initialize once.");
    return CM_RESULT_FAILURE;
  }
  releaseState();
  g_tls = static_cast<TlsState*>(qzpi_malloc(sizeof(TlsState)));
  if (!g_tls) return CM_RESULT_BUFFER_ALLOCATION;
  // Null handles tell releaseState which parts were never made.
  qzpi_memset(g_tls, sizeof *g_tls);
  if (qzpi_create_criticalsection(&g_tls->lock) != 0) {
    releaseState();
    return CM_RESULT_PLATFORM_ALLOCATION;
  }
  readSettings(g_tls);
  g_tls->context = qzpi_SSL_CTX_new();
  if (!g_tls->context) {
    releaseState();
    return kNoContext;
  }
  return CM_RESULT_OK;
}

CM_SSLClientInfo* cm_sslclient_create(const char* host, int port) {
  if (!host || !g_tls) return nullptr;
  auto* client = static_cast<CM_SSLClientInfo*>(qzpi_malloc(sizeof(CM_SSLClientInfo)));
  if (!client) return nullptr;
  qzpi_memset(client, sizeof *client);
  cm_util_copyText(client->host, sizeof client->host, host);
  client->port = port;
  client->receiveBufferSize = CM_TCPCLIENT_RECEIVE_BUFFER_SIZE;
  // Clients share the context, so the lock lets one thread at a time make a session from it.
  qzpi_enter_criticalsection(g_tls->lock);
  client->session = qzpi_SSL_new(g_tls->context);
  qzpi_leave_criticalsection(g_tls->lock);
  if (!client->session) {
    qzpi_free(client);
    return nullptr;
  }
  return client;
}

void cm_sslclient_delete(CM_SSLClientInfo* client) {
  if (!client) return;
  // Must precede qzpi_SSL_free, because disconnecting still uses the session for the TLS shutdown.
  // Without a socket it does nothing.
  cm_sslclient_disconnect(client);
  qzpi_SSL_free(client->session);
  qzpi_free(client);
}

int cm_sslclient_connect(CM_SSLClientInfo* client, const std::atomic<int32_t>* stopFlag) {
  if (!client) return CM_RESULT_INVALID_ARGUMENT;
  const int result =
      cm_sockcon_connect(client->host, client->port, client->receiveBufferSize, nullptr, &client->socket, stopFlag);
  // Kept apart so that the caller can tell refused authentication from other failures, which share
  // one code.
  if (result == CM_RESULT_PROXY_AUTH_REFUSED) return result;
  if (result != CM_RESULT_OK) return CM_RESULT_TLS_CONNECT_FAILED;
  cm_sockcon_release(client->socket);
  client->socket = nullptr;
  return CM_RESULT_TLS_CONNECT_FAILED;
}

int cm_sslclient_write(CM_SSLClientInfo* client, const char* data, int length) {
  if (!client || !client->session || !data || length < 0) return CM_RESULT_FAILURE;
  const int written = qzpi_SSL_write(client->session, data, length);
  // A result of 0 is reported as an error too, even for a length of 0.
  return written > 0 ? written : CM_RESULT_TLS_UNAVAILABLE;
}

int cm_sslclient_read(CM_SSLClientInfo* client, char* buffer, int size) {
  if (!client || !client->session || !buffer || size <= 0) return CM_RESULT_FAILURE;
  const int read = qzpi_SSL_read(client->session, buffer, size);
  return read > 0 ? read : CM_RESULT_TLS_UNAVAILABLE;
}

int cm_sslclient_disconnect(CM_SSLClientInfo* client) {
  if (!client || !client->socket) return CM_RESULT_FAILURE;
  qzpi_SSL_shutdown(client->session);
  cm_sockcon_release(client->socket);
  // Cleared so that a second disconnect, or the one in cm_sslclient_delete, does not release the
  // handle twice.
  client->socket = nullptr;
  return CM_RESULT_OK;
}
