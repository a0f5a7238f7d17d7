/*
 * Gives plain TCP and TLS clients one interface and folds their results into one set of codes. The
 * process-wide flag is read only at creation; after that, whichever client pointer is set decides
 * the route. cm_tcpcon_initialize must run before the first create, because until then the flag is
 * false and connectors use plain TCP.
 */
#include "client_common/cm_tcpcon.h"

#include <atomic>

#include "client_common/cm_config.h"
#include "client_common/cm_result.h"
#include "client_common/qzpi.h"

namespace {

// Chosen once by cm_tcpcon_initialize.
std::atomic<bool> g_useTls{false};

}  // namespace

int cm_tcpcon_initialize(void) {
  const bool disabled = cm_config_isSwitchOnByName("QZ_DISABLE_SSL");
  g_useTls = !disabled;
  return disabled ? CM_RESULT_OK : cm_sslclient_initialize();
}

CM_TCPConnectInfo* cm_tcpcon_create(const char* host, int port) {
  if (!host) return nullptr;
  auto* connector = static_cast<CM_TCPConnectInfo*>(qzpi_malloc(sizeof(CM_TCPConnectInfo)));
  if (!connector) return nullptr;
  // Zeroing lets cm_tcpcon_delete take down a half-built connector, and it leaves the unused
  // client pointer null, which the other calls test to find the route.
  qzpi_memset(connector, sizeof *connector);
  connector->receiveSize = CM_TCPCLIENT_RECEIVE_BUFFER_SIZE;
  // The order matters: when the lock cannot be made, the && stops before either client is created.
  const bool made = qzpi_create_criticalsection(&connector->lock) == 0 &&
                    (g_useTls ? (connector->sslClient = cm_sslclient_create(host, port)) != nullptr
                              : (connector->tcpClient = cm_tcpclient_create(host, port)) != nullptr);
  if (!made) {
    cm_tcpcon_delete(connector);
    return nullptr;
  }
  return connector;
}

int cm_tcpcon_connect(CM_TCPConnectInfo* connector, const std::atomic<int32_t>* stopFlag) {
  if (!connector) return CM_RESULT_INVALID_ARGUMENT;
  const int result = connector->tcpClient ? cm_tcpclient_connect(connector->tcpClient, stopFlag)
                                          : cm_sslclient_connect(connector->sslClient, stopFlag);
  // Only these two TLS codes are folded into the general connection error; other results pass
  // through unchanged.
  if (result == CM_RESULT_TLS_CONNECT_FAILED || result == CM_RESULT_TLS_HANDSHAKE_TIMEOUT) {
    return CM_RESULT_CONNECT_ERROR;
  }
  return result;
}

int cm_tcpcon_send(CM_TCPConnectInfo* connector, const char* data, int length, int timeoutMillis) {
  if (!connector || !data) return CM_RESULT_INVALID_ARGUMENT;
  if (!connector->tcpClient) {
    const int written = cm_sslclient_write(connector->sslClient, data, length);
    return written >= 0 ? written : CM_RESULT_TIMEOUT;
  }
  const int sent = cm_tcpclient_send(connector->tcpClient, data, length, timeoutMillis);
  return sent >= 0 ? sent : CM_RESULT_CONNECT_ERROR;
}

int cm_tcpcon_recv(CM_TCPConnectInfo* connector, char* buffer, int size, int timeoutMillis) {
  if (!connector || !buffer || size <= 0) return CM_RESULT_INVALID_ARGUMENT;
  if (!connector->tcpClient) {
    const int read = cm_sslclient_read(connector->sslClient, buffer, size);
    return read > 0 ? read : CM_RESULT_CONNECT_ERROR;
  }
  const int received = cm_tcpclient_recv(connector->tcpClient, buffer, size, timeoutMillis);
  // The time-out is tested first, since the line below would turn it into a connection error like
  // other results of 0 or less.
  if (received == CM_RESULT_TIMEOUT) return CM_RESULT_TIMEOUT;
  // A count of 0 means the peer closed, so it becomes an error and callers can take a positive
  // result as data.
  return received > 0 ? received : CM_RESULT_CONNECT_ERROR;
}

int cm_tcpcon_disconnect(CM_TCPConnectInfo* connector) {
  if (!connector) return CM_RESULT_INVALID_ARGUMENT;
  return connector->tcpClient ? cm_tcpclient_disconnect(connector->tcpClient)
                              : cm_sslclient_disconnect(connector->sslClient);
}

void cm_tcpcon_delete(CM_TCPConnectInfo* connector) {
  if (!connector) return;
  if (connector->lock) qzpi_delete_criticalsection(connector->lock);
  cm_tcpclient_delete(connector->tcpClient);
  cm_sslclient_delete(connector->sslClient);
  qzpi_free(connector);
}
