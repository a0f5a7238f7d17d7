#include "client_common/cm_sockcon.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_result.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client::QZCCUClientConfig;

long long millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A proxy on loopback for one connection: records the request up to its blank line, sends
// `response` (nothing when empty) and holds the connection until the client closes it.
class FakeProxy {
 public:
  explicit FakeProxy(std::string response) : response_(std::move(response)), thread_([this] { serve(); }) {}
  ~FakeProxy() { thread_.join(); }
  uint16_t port() const { return listener_.port(); }
  // The request as received; valid once the client's connect has returned.
  const std::string& request() const { return request_; }

 private:
  void serve() {
    const int peer = listener_.accept();
    if (peer < 0) return;
    char chunk[1024];
    while (request_.find("\r\n\r\n") == std::string::npos && request_.size() < 4096) {
      const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request_.append(chunk, static_cast<size_t>(n));
    }
    if (!response_.empty()) ::send(peer, response_.data(), response_.size(), MSG_NOSIGNAL);
    pollfd watched{peer, POLLIN, 0};
    while (::poll(&watched, 1, 10000) > 0 && ::recv(peer, chunk, sizeof chunk, 0) > 0) {
    }
    ::close(peer);
  }

  qztest::LoopbackListener listener_;
  std::string response_;
  std::string request_;
  std::thread thread_;
};

class cm_sockconTest : public ::testing::Test {
 protected:
  void SetUp() override { qztest::useDataFolder(data_.path()); }

  void useProxy(uint16_t port, const char* user = nullptr, const char* password = nullptr) {
    QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
    config->setValue(QZ_CONFIG_KEY_PROXY_USE, "ON");
    config->setValue(QZ_CONFIG_KEY_PROXY_ADDRESS, "127.0.0.1");
    config->setValue(QZ_CONFIG_KEY_PROXY_PORT, std::to_string(port).c_str());
    config->setValue(QZ_CONFIG_KEY_PROXY_NEED_AUTHENTICATION, user ? "ON" : "OFF");
    config->setValue(QZ_CONFIG_KEY_PROXY_AUTHUSER, user ? user : "");
    config->setValue(QZ_CONFIG_KEY_PROXY_PASSWORD, password ? password : "");
  }

  // Connects to the target through the configured proxy; the socket is released at once.
  int connectThroughProxy(const char* host = "10.0.0.9", int port = 50010) {
    CM_ProxyInfo proxy;
    void* socket = nullptr;
    const int result = cm_sockcon_connect(host, port, 1048576, &proxy, &socket);
    EXPECT_EQ(socket != nullptr, result == CM_RESULT_OK);
    cm_sockcon_release(socket);
    return result;
  }

  qztest::TempDir data_;
};

}  // namespace

TEST_F(cm_sockconTest, ProxyGetsExactlyTheConnectLines) {
  FakeProxy proxy("HTTP/1.1 200 Connection established\r\n\r\n");
  useProxy(proxy.port());
  EXPECT_EQ(connectThroughProxy(), CM_RESULT_OK);
  EXPECT_EQ(proxy.request(), "CONNECT 10.0.0.9:50010 HTTP/1.1\r\nHOST: 10.0.0.9\r\nUser-Agent: QZTP\r\n\r\n");
}

TEST_F(cm_sockconTest, ProxyWithAuthenticationGetsBasicCredentials) {
  FakeProxy proxy("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  useProxy(proxy.port(), "user", "pass");
  EXPECT_EQ(connectThroughProxy("board.example", 443), CM_RESULT_OK);
  EXPECT_EQ(proxy.request(),
            "CONNECT board.example:443 HTTP/1.1\r\nHOST: board.example\r\n"
            "Proxy-authorization: Basic dXNlcjpwYXNz\r\nUser-Agent: QZTP\r\n\r\n");
}

TEST_F(cm_sockconTest, ProxyStatusDecidesTheResult) {
  struct Case {
    const char* response;
    int expected;
  } cases[] = {
      {"HTTP/1.1 200 Connection established\r\nProxy-agent: test\r\n\r\n", CM_RESULT_OK},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n", CM_RESULT_PROXY_AUTH_REFUSED},
      {"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 5\r\n\r\nabcde", CM_RESULT_CONNECT_ERROR},
      {"HTTP/1.1\r\n\r\n", CM_RESULT_CONNECT_ERROR},
      {"HTTP/1.1_200_no_blank_at_all\r\n\r\n", CM_RESULT_CONNECT_ERROR},
  };
  for (const Case& c : cases) {
    FakeProxy proxy(c.response);
    useProxy(proxy.port());
    EXPECT_EQ(connectThroughProxy(), c.expected) << c.response;
  }
}

TEST_F(cm_sockconTest, ProxyAnswerFillingTheBufferWithoutHeaderEndIsRefused) {
  FakeProxy proxy("HTTP/1.1 200 " + std::string(CM_SOCKCON_PROXY_RESPONSE_SIZE + 100, 'x'));
  useProxy(proxy.port());
  EXPECT_EQ(connectThroughProxy(), CM_RESULT_CONNECT_ERROR);
}

TEST_F(cm_sockconTest, LongProxyAnswerIsCutOnceItsHeadersAreThere) {
  FakeProxy proxy("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" +
                  std::string(CM_SOCKCON_PROXY_RESPONSE_SIZE, 'b'));
  useProxy(proxy.port());
  EXPECT_EQ(connectThroughProxy(), CM_RESULT_OK);
}

TEST_F(cm_sockconTest, SilentProxyTimesOut) {
  FakeProxy proxy("");
  useProxy(proxy.port());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connectThroughProxy(), CM_RESULT_TIMEOUT);
  EXPECT_GE(millisSince(start), CM_SOCKCON_PROXY_RESPONSE_TIMEOUT_MS);
}

TEST_F(cm_sockconTest, UnreachableProxyGivesMinusThousandThree) {
  useProxy(qztest::closedLoopbackPort());
  EXPECT_EQ(connectThroughProxy(), CM_RESULT_CONNECT_ERROR);
}

TEST_F(cm_sockconTest, WithoutAProxyRecordTheConnectionIsDirect) {
  qztest::LoopbackListener target;
  useProxy(qztest::closedLoopbackPort());
  void* socket = nullptr;
  EXPECT_EQ(cm_sockcon_connect("127.0.0.1", target.port(), 1048576, nullptr, &socket), CM_RESULT_OK);
  EXPECT_NE(socket, nullptr);
  cm_sockcon_release(socket);
  EXPECT_EQ(cm_sockcon_connect(nullptr, target.port(), 1048576, nullptr, &socket), CM_RESULT_INVALID_ARGUMENT);
}

// A host name goes through the bounded lookup (answered from the hosts file, no traffic).
TEST_F(cm_sockconTest, AHostNameIsLookedUpAndConnected) {
  qztest::LoopbackListener target;
  useProxy(qztest::closedLoopbackPort());
  const std::atomic<int32_t> stopFlag{0};
  void* socket = nullptr;
  EXPECT_EQ(cm_sockcon_connect("localhost", target.port(), 1048576, nullptr, &socket, &stopFlag), CM_RESULT_OK);
  EXPECT_NE(socket, nullptr);
  cm_sockcon_release(socket);
}

TEST_F(cm_sockconTest, StopFlagDecidesWhetherADirectConnectIsMade) {
  qztest::LoopbackListener target;
  struct Case {
    int32_t flag;
    int expected;
  };
  for (const Case& c : {Case{0, CM_RESULT_OK}, Case{1, CM_RESULT_CONNECT_ERROR}}) {
    SCOPED_TRACE(c.flag);
    const std::atomic<int32_t> stopFlag{c.flag};
    void* socket = nullptr;
    EXPECT_EQ(cm_sockcon_connect("127.0.0.1", target.port(), 1048576, nullptr, &socket, &stopFlag), c.expected);
    EXPECT_EQ(socket != nullptr, c.expected == CM_RESULT_OK);
    cm_sockcon_release(socket);
  }
}

TEST_F(cm_sockconTest, StopFlagRaisedDuringAPendingConnectGivesUpPromptly) {
  qztest::LoopbackListener target(0);
  const std::vector<int> queued = target.fillAcceptQueue();
  ASSERT_FALSE(queued.empty());
  std::atomic<int32_t> stopFlag{0};
  std::thread stopper([&stopFlag] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stopFlag.store(1);
  });
  const auto start = std::chrono::steady_clock::now();
  void* socket = nullptr;
  EXPECT_EQ(cm_sockcon_connect("127.0.0.1", target.port(), 1048576, nullptr, &socket, &stopFlag),
            CM_RESULT_CONNECT_ERROR);
  EXPECT_LT(millisSince(start), 1000);
  EXPECT_EQ(socket, nullptr);
  stopper.join();
  for (int waiting : queued) ::close(waiting);
}
