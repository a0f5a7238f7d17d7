#include "client_common/cm_tcpcon.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client_common/cm_result.h"
#include "client_common/qzpi.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"

namespace {

long long millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A plain connector (the configuration's QZ_DISABLE_SSL is "ON") with a data folder of the
// test's own.
class cm_tcpconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data_.path());
    ASSERT_EQ(cm_tcpcon_initialize(), 0);
  }
  void TearDown() override {
    for (CM_TCPConnectInfo* connector : connectors_) cm_tcpcon_delete(connector);
  }

  CM_TCPConnectInfo* connectTo(uint16_t port, int expected = CM_RESULT_OK) {
    CM_TCPConnectInfo* connector = cm_tcpcon_create("127.0.0.1", port);
    EXPECT_NE(connector, nullptr);
    if (!connector) return nullptr;
    connectors_.push_back(connector);
    EXPECT_EQ(cm_tcpcon_connect(connector), expected);
    return connector;
  }

  qztest::TempDir data_;
  std::vector<CM_TCPConnectInfo*> connectors_;
};

}  // namespace

TEST_F(cm_tcpconTest, SendsAndReceivesOverLoopback) {
  qztest::LoopbackListener listener;
  CM_TCPConnectInfo* connector = connectTo(listener.port());
  const int peer = listener.accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(cm_tcpcon_send(connector, "hello", 5, 1000), 5);
  char received[8] = {};
  ASSERT_EQ(::recv(peer, received, 5, MSG_WAITALL), 5);
  EXPECT_STREQ(received, "hello");
  ASSERT_EQ(::send(peer, "world", 5, 0), 5);
  char answer[16] = {};
  EXPECT_EQ(cm_tcpcon_recv(connector, answer, sizeof answer, 1000), 5);
  EXPECT_STREQ(answer, "world");
  EXPECT_EQ(cm_tcpcon_disconnect(connector), 0);
  EXPECT_EQ(cm_tcpcon_disconnect(connector), -1);
  ::close(peer);
}

TEST_F(cm_tcpconTest, HostNamesAreResolved) {
  qztest::LoopbackListener listener;
  CM_TCPConnectInfo* connector = cm_tcpcon_create("localhost", listener.port());
  ASSERT_NE(connector, nullptr);
  connectors_.push_back(connector);
  EXPECT_EQ(cm_tcpcon_connect(connector), 0);
}

TEST_F(cm_tcpconTest, FailedConnectsGiveMinusThousandThree) {
  const auto start = std::chrono::steady_clock::now();
  connectTo(qztest::closedLoopbackPort(), CM_RESULT_CONNECT_ERROR);
  EXPECT_LT(millisSince(start), 2000) << "a refused connect is reported at once";

  CM_TCPConnectInfo* unresolved = cm_tcpcon_create("no-such-host.invalid", 50010);
  ASSERT_NE(unresolved, nullptr);
  connectors_.push_back(unresolved);
  EXPECT_EQ(cm_tcpcon_connect(unresolved), CM_RESULT_CONNECT_ERROR);
  EXPECT_EQ(unresolved->tcpClient->socket, nullptr);
}

// With the listener's backlog full, the next connect stays pending until the 5 s bound.
TEST_F(cm_tcpconTest, PendingConnectTimesOut) {
  qztest::LoopbackListener listener(0);
  const std::vector<int> fillers = listener.fillAcceptQueue();
  ASSERT_FALSE(fillers.empty());
  const auto start = std::chrono::steady_clock::now();
  connectTo(listener.port(), CM_RESULT_CONNECT_ERROR);
  EXPECT_GE(millisSince(start), 4900);
  EXPECT_LT(millisSince(start), 8000);
  for (int filler : fillers) ::close(filler);
}

TEST_F(cm_tcpconTest, ReceiveTimesOutOnAnIdleSocketAndFailsOnAClosedPeer) {
  qztest::LoopbackListener listener;
  CM_TCPConnectInfo* connector = connectTo(listener.port());
  const int peer = listener.accept();
  char buffer[16];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cm_tcpcon_recv(connector, buffer, sizeof buffer, 30), CM_RESULT_TIMEOUT);
  EXPECT_GE(millisSince(start), 30);
  ::close(peer);
  EXPECT_EQ(cm_tcpcon_recv(connector, buffer, sizeof buffer, 1000), CM_RESULT_CONNECT_ERROR);
}

TEST_F(cm_tcpconTest, BadArgumentsGiveMinusTwo) {
  char buffer[4];
  CM_TCPConnectInfo* connector = cm_tcpcon_create("127.0.0.1", 1);
  ASSERT_NE(connector, nullptr);
  connectors_.push_back(connector);
  EXPECT_EQ(cm_tcpcon_create(nullptr, 1), nullptr);
  EXPECT_EQ(cm_tcpcon_connect(nullptr), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_tcpcon_send(nullptr, "x", 1, 10), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_tcpcon_send(connector, nullptr, 1, 10), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_tcpcon_recv(connector, buffer, 0, 10), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_tcpcon_recv(nullptr, buffer, 4, 10), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_tcpcon_disconnect(nullptr), CM_RESULT_INVALID_ARGUMENT);
}

// A peer that never reads: the send gives up within its time-out instead of blocking.
TEST_F(cm_tcpconTest, SendToAPeerThatNeverReadsEndsWithinItsTimeOut) {
  qztest::LoopbackListener listener;
  CM_TCPConnectInfo* connector = connectTo(listener.port());
  const int peer = listener.accept();
  const std::string block(64 * 1024 * 1024, 'x');
  const auto start = std::chrono::steady_clock::now();
  const int sent = cm_tcpcon_send(connector, block.data(), static_cast<int>(block.size()), 300);
  EXPECT_LT(millisSince(start), 2000);
  EXPECT_LT(sent, static_cast<int>(block.size()));
  EXPECT_GT(sent, 0);
  // Now the buffers are full: a further send gets nothing out in time.
  EXPECT_EQ(cm_tcpcon_send(connector, block.data(), 1024, 50), CM_RESULT_CONNECT_ERROR);
  ::close(peer);
}

TEST_F(cm_tcpconTest, OneMebibyteGoesOutWholeToASlowReader) {
  qztest::LoopbackListener listener;
  CM_TCPConnectInfo* connector = connectTo(listener.port());
  const int peer = listener.accept();
  const int32_t sendSize = 65536;
  ASSERT_EQ(qzpi_socket_setsockopt(connector->tcpClient->socket, 0, &sendSize), 0);
  const int small = 65536;
  setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string block(1024 * 1024, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  std::string received;
  std::thread reader([&] {
    std::vector<char> chunk(65536);
    while (received.size() < block.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const ssize_t n = ::recv(peer, chunk.data(), chunk.size(), 0);
      if (n <= 0) break;
      received.append(chunk.data(), static_cast<size_t>(n));
    }
  });
  EXPECT_EQ(cm_tcpcon_send(connector, block.data(), static_cast<int>(block.size()), 20000),
            static_cast<int>(block.size()));
  reader.join();
  EXPECT_TRUE(received == block);
  ::close(peer);
}
