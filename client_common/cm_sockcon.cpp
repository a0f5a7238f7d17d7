#include "client_common/cm_sockcon.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "client/QZConfigKey.h"
#include "client/QZSocket.h"
#include "client_common/cm_config.h"
#include "client_common/cm_result.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr int kAddressSize = 46;
constexpr int kRequestSize = 512;
constexpr int kSelectWrite = 0;
constexpr int kSelectRead = 1;
constexpr int kNonBlocking = 0;
constexpr int kBlocking = 1;
constexpr int kOptionReceiveBuffer = 1;
constexpr int kOptionNoDelay = 2;
constexpr int kProxySliceMs = 1000;
constexpr int kConnectInProgress = -1003;
constexpr int kShortestStatusResponse = 12;
constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr char kContentLength[] = "Content-Length: ";

// Reads one configuration value into `buffer`; false when the key could not be read.
bool readSetting(int key, char* buffer, int size) { return qzpi_config_get_value(key, buffer, &size) == 0; }

// Fills `proxy` from the configuration: 0, or -1 at the first key that cannot be read.
int readProxySettings(CM_ProxyInfo* proxy) {
  std::memset(proxy, 0, sizeof *proxy);
  proxy->use = cm_config_isSwitchOn(QZ_CONFIG_KEY_PROXY_USE) ? 1 : 0;
  if (!proxy->use) return CM_RESULT_OK;
  if (!readSetting(QZ_CONFIG_KEY_PROXY_ADDRESS, proxy->address, sizeof proxy->address)) return CM_RESULT_FAILURE;
  int port = 0;
  cm_config_getIntValue(QZ_CONFIG_KEY_PROXY_PORT, &port);  // the empty default is port 0
  proxy->port = static_cast<uint16_t>(port);
  proxy->needAuthentication = cm_config_isSwitchOn(QZ_CONFIG_KEY_PROXY_NEED_AUTHENTICATION) ? 1 : 0;
  if (!proxy->needAuthentication) return CM_RESULT_OK;
  if (!readSetting(QZ_CONFIG_KEY_PROXY_AUTHUSER, proxy->user, sizeof proxy->user)) return CM_RESULT_FAILURE;
  if (!readSetting(QZ_CONFIG_KEY_PROXY_PASSWORD, proxy->password, sizeof proxy->password)) return CM_RESULT_FAILURE;
  return CM_RESULT_OK;
}

bool stopRequested(const std::atomic<int32_t>* stopFlag) { return stopFlag && stopFlag->load() != 0; }

// One host-name lookup, shared by the caller and the thread that runs it: the caller may give
// it up, and the thread then finishes it alone.
struct Lookup {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool resolved = false;
  char host[CM_SOCKCON_TEXT_SIZE] = {};
  char address[kAddressSize] = {};
};

unsigned runLookup(void* argument) {
  auto* shared = static_cast<std::shared_ptr<Lookup>*>(argument);
  Lookup& lookup = **shared;
  int16_t size = kAddressSize;
  const bool resolved = qz::QZSocket::getHostByName(lookup.host, lookup.address, &size) == 0;
  {
    std::lock_guard<std::mutex> guard(lookup.lock);
    lookup.finished = true;
    lookup.resolved = resolved;
  }
  lookup.done.notify_all();
  delete shared;
  return 0;
}

bool startLookup(const std::shared_ptr<Lookup>& lookup) {
  auto* shared = new (std::nothrow) std::shared_ptr<Lookup>(lookup);
  if (!shared) return false;
  void* thread = cm_threadutil_startThread(runLookup, shared, cm_threadutil_threadSession(), nullptr);
  if (!thread) {
    delete shared;
    return false;
  }
  qzpi_delete_thread(thread);  // the thread runs on without its handle
  return true;
}

// The host's address as dotted text in `address`. A name server that does not answer could
// hold a lookup far longer than the connect's bound, so the lookup runs on a thread of its own
// and is given up after 5 s or at the stop flag.
bool resolve(const char* host, char* address, const std::atomic<int32_t>* stopFlag) {
  in_addr numeric{};
  if (inet_pton(AF_INET, host, &numeric) == 1) {
    cm_util_copyText(address, kAddressSize, host);
    return true;
  }
  auto lookup = std::make_shared<Lookup>();
  cm_util_copyText(lookup->host, sizeof lookup->host, host);
  if (!startLookup(lookup)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CM_SOCKCON_LOOKUP_TIMEOUT_MS);
  std::unique_lock<std::mutex> guard(lookup->lock);
  while (!lookup->finished) {
    if (stopRequested(stopFlag)) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "The host name lookup did not end in time.");
      return false;
    }
    lookup->done.wait_for(guard, std::chrono::milliseconds(CM_SOCKCON_STOP_CHECK_MS));
  }
  if (lookup->resolved) cm_util_copyText(address, kAddressSize, lookup->address);
  return lookup->resolved;
}

// Waits up to 5 s for a pending connect to complete, in short slices while a stop flag is given.
bool awaitConnect(void* socket, const std::atomic<int32_t>* stopFlag) {
  if (!stopFlag) return qzpi_socket_select(socket, kSelectWrite, CM_SOCKCON_CONNECT_TIMEOUT_MS) > 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CM_SOCKCON_CONNECT_TIMEOUT_MS);
  while (!stopRequested(stopFlag) && std::chrono::steady_clock::now() < deadline) {
    const int ready = qzpi_socket_select(socket, kSelectWrite, CM_SOCKCON_STOP_CHECK_MS);
    if (ready != 0) return ready > 0;
  }
  return false;
}

// A non-blocking connect that may take 5 s to complete; the socket is blocking afterwards.
bool connectWithTimeout(void* socket, const char* address, int port, const std::atomic<int32_t>* stopFlag) {
  if (stopRequested(stopFlag)) return false;
  qzpi_socket_setBlockingMode(socket, kNonBlocking);
  const int result = qzpi_socket_connect(socket, address, static_cast<unsigned short>(port));
  const bool connected = result == 0 || (result == kConnectInProgress && awaitConnect(socket, stopFlag));
  qzpi_socket_setBlockingMode(socket, kBlocking);
  return connected;
}

// The offset of `pattern` within the first `length` bytes of `text`, or -1.
long findWithin(const char* text, size_t length, const char* pattern) {
  const char* end = text + length;
  const char* found = std::search(text, end, pattern, pattern + std::strlen(pattern));
  return found == end ? -1 : found - text;
}

// The decimal number at `text`, reading no further than `end`.
long parseDecimal(const char* text, const char* end) {
  long value = 0;
  for (; text < end && *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
  return value;
}

// Whether the first `length` bytes of `buffer` hold a whole response (header end found and,
// with a Content-Length, that many body bytes).
bool responseComplete(const char* buffer, size_t length) {
  const long headerEnd = findWithin(buffer, length, kHeaderEnd);
  if (headerEnd < 0) return false;
  const long lengthField = findWithin(buffer, length, kContentLength);
  if (lengthField < 0) return true;
  const char* value = buffer + lengthField + std::strlen(kContentLength);
  const long expected = parseDecimal(value, buffer + length) + headerEnd + 4;
  return static_cast<long>(length) >= expected;
}

// Receives the proxy's response into `buffer` (CM_SOCKCON_PROXY_RESPONSE_SIZE bytes, the last
// kept for the terminator); `*length` is what arrived. 0, -1006 on time-out, -1003 when the
// peer fails or the buffer fills without a header end.
int receiveProxyResponse(void* socket, char* buffer, size_t* length) {
  const size_t capacity = CM_SOCKCON_PROXY_RESPONSE_SIZE - 1;
  std::memset(buffer, 0, CM_SOCKCON_PROXY_RESPONSE_SIZE);
  *length = 0;
  uint64_t start = 0;
  qzpi_time(&start);
  for (;;) {
    if (qzpi_socket_select(socket, kSelectRead, kProxySliceMs) > 0) {
      const int received = qzpi_socket_recv(socket, buffer + *length, static_cast<int>(capacity - *length));
      if (received <= 0) return findWithin(buffer, *length, kHeaderEnd) >= 0 ? CM_RESULT_OK : CM_RESULT_CONNECT_ERROR;
      *length += static_cast<size_t>(received);
    }
    if (responseComplete(buffer, *length)) return CM_RESULT_OK;
    if (*length == capacity) {
      // A full buffer: a long response is cut once its headers are there.
      return findWithin(buffer, *length, kHeaderEnd) >= 0 ? CM_RESULT_OK : CM_RESULT_CONNECT_ERROR;
    }
    uint64_t now = 0;
    qzpi_time(&now);
    if (now - start > CM_SOCKCON_PROXY_RESPONSE_TIMEOUT_MS) return CM_RESULT_TIMEOUT;
  }
}

// The result of the status code in the three characters after the first blank.
int proxyStatusResult(const char* response, size_t length) {
  if (length <= kShortestStatusResponse) return CM_RESULT_CONNECT_ERROR;
  const char* blank = static_cast<const char*>(std::memchr(response, ' ', length));
  if (!blank || blank + 4 > response + length) return CM_RESULT_CONNECT_ERROR;
  const long status = parseDecimal(blank + 1, blank + 4);
  if (status == 200) return CM_RESULT_OK;
  if (status == 407) return CM_RESULT_PROXY_AUTH_REFUSED;
  return CM_RESULT_CONNECT_ERROR;
}

int buildConnectRequest(const char* host, int port, const CM_ProxyInfo& proxy, char* request) {
  if (!proxy.needAuthentication) {
    qzpi_sprintf(request, kRequestSize, "CONNECT %s:%d HTTP/1.1\r\nHOST: %s\r\nUser-Agent: QZTP\r\n\r\n", host, port,
                 host);
    return CM_RESULT_OK;
  }
  char credentials[2 * CM_SOCKCON_TEXT_SIZE + 1];
  if (qzpi_sprintf(credentials, sizeof credentials, "%s:%s", proxy.user, proxy.password) < 0) return CM_RESULT_FAILURE;
  char* encoded = cm_util_encodeBase64(credentials);
  qzpi_memset(credentials, sizeof credentials);
  if (!encoded) return CM_RESULT_BUFFER_ALLOCATION;
  qzpi_sprintf(request, kRequestSize,
               "CONNECT %s:%d HTTP/1.1\r\nHOST: %s\r\nProxy-authorization: Basic %s\r\nUser-Agent: QZTP\r\n\r\n", host,
               port, host, encoded);
  qzpi_free(encoded);
  return CM_RESULT_OK;
}

int connectThroughProxy(void* socket, const char* host, int port, const CM_ProxyInfo& proxy,
                        const std::atomic<int32_t>* stopFlag) {
  char address[kAddressSize] = {};
  if (!resolve(proxy.address, address, stopFlag) || !connectWithTimeout(socket, address, proxy.port, stopFlag)) {
    return CM_RESULT_CONNECT_ERROR;
  }
  char request[kRequestSize] = {};
  const int built = buildConnectRequest(host, port, proxy, request);
  if (built != CM_RESULT_OK) return built;
  const int sent = qzpi_socket_send(socket, request, static_cast<int>(strnlen(request, kRequestSize)));
  qzpi_memset(request, sizeof request);
  if (sent <= 0) return CM_RESULT_CONNECT_ERROR;
  char* response = static_cast<char*>(qzpi_malloc(CM_SOCKCON_PROXY_RESPONSE_SIZE));
  if (!response) return CM_RESULT_BUFFER_ALLOCATION;
  size_t length = 0;
  int result = receiveProxyResponse(socket, response, &length);
  if (result == CM_RESULT_OK) result = proxyStatusResult(response, length);
  qzpi_free(response);
  return result;
}

void setOptions(void* socket, int receiveBufferSize) {
  const int32_t noDelay = 1;
  if (qzpi_socket_setsockopt(socket, kOptionNoDelay, &noDelay) != 0) CM_DEBUG_LOG(CM_LOG_WARNING, "no-delay not set");
  const int32_t receiveSize = receiveBufferSize;
  if (qzpi_socket_setsockopt(socket, kOptionReceiveBuffer, &receiveSize) != 0) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "receive buffer size not set");
  }
}

}  // namespace

void cm_sockcon_release(void* socket) {
  if (!socket) return;
  qzpi_socket_shutdown(socket);
  qzpi_socket_close(socket);
  qzpi_socket_delete(socket);
}

int cm_sockcon_connect(const char* host, int port, int receiveBufferSize, CM_ProxyInfo* proxy, void** socket,
                       const std::atomic<int32_t>* stopFlag) {
  if (!host || !socket) return CM_RESULT_INVALID_ARGUMENT;
  *socket = nullptr;
  void* created = qzpi_socket();
  if (!created) return CM_RESULT_NO_SOCKET;
  int result = CM_RESULT_OK;
  if (proxy) readProxySettings(proxy);
  if (proxy && proxy->use) {
    result = connectThroughProxy(created, host, port, *proxy, stopFlag);
    qzpi_memset(proxy->password, sizeof proxy->password);
  } else {
    char address[kAddressSize] = {};
    if (!resolve(host, address, stopFlag) || !connectWithTimeout(created, address, port, stopFlag))
      result = CM_RESULT_CONNECT_ERROR;
  }
  if (result != CM_RESULT_OK) {
    cm_sockcon_release(created);
    return result;
  }
  setOptions(created, receiveBufferSize);
  *socket = created;
  return CM_RESULT_OK;
}
