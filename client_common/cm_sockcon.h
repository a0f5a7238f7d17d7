// cm_sockcon: opens one connected socket for the transport: the host resolved (or an HTTP
// CONNECT tunnel through the configured proxy), a lookup and a connect each bounded by 5 s (and
// by the caller's stop flag), then no-delay and the receive buffer size. No state of its own;
// any thread.
#pragma once

#include <atomic>
#include <cstdint>

enum {
  CM_SOCKCON_TEXT_SIZE = 257,  // host, proxy address, user and password: 256 characters + terminator
  CM_SOCKCON_CONNECT_TIMEOUT_MS = 5000,
  CM_SOCKCON_LOOKUP_TIMEOUT_MS = 5000,
  CM_SOCKCON_STOP_CHECK_MS = 20,  // how often a pending connect looks at the stop flag
  CM_SOCKCON_PROXY_RESPONSE_TIMEOUT_MS = 5000,
  CM_SOCKCON_PROXY_RESPONSE_SIZE = 8192,
};

// The proxy settings, read afresh from the configuration for every connect.
struct CM_ProxyInfo {
  char address[CM_SOCKCON_TEXT_SIZE];
  uint16_t port;
  char user[CM_SOCKCON_TEXT_SIZE];
  char password[CM_SOCKCON_TEXT_SIZE];
  uint8_t use;
  uint8_t needAuthentication;
};

// Connects to host:port and hands out the socket (a qzpi_ socket handle) in `*socket`: 0.
// With `proxy` the record is filled from the configuration and, when the proxy is on, the
// connection goes through it; without, the connection is direct. Errors (no socket made):
// -2 no host, -1002 no socket object, -1003 resolution or connection failed, and from the
// proxy -1003 (refused), -1006 (no answer in time), -1009 (authentication refused), -7, -1.
// A non-zero `*stopFlag` (optional) gives up a pending lookup or connect within about 20 ms: -1003.
int cm_sockcon_connect(const char* host, int port, int receiveBufferSize, CM_ProxyInfo* proxy, void** socket,
                       const std::atomic<int32_t>* stopFlag = nullptr);

// Shuts the socket down, closes and frees it. A null socket is ignored.
void cm_sockcon_release(void* socket);
