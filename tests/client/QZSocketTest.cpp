/*
 * Checks the socket wrapper against real loopback connections, with a listener or raw descriptor
 * as the peer. Connects are tried in blocking and non-blocking form, and select is what tells how
 * a pending one ended. Results follow one scheme: a positive count for readiness or bytes, 0 for
 * success, a timeout or the peer's close, and named constants for failures and pending connects.
 * The last tests cover bad kinds, use after close and name lookup.
 */
#include "client/QZSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"

TEST(QZSocketTest, NonBlockingConnectIsInProgressThenWritable) {
  qztest::LoopbackListener listener;
  qz::QZSocket socket;
  // Set before connect, so that connect returns at once and leaves the outcome to select.
  ASSERT_EQ(socket.setBlockingMode(0), 0);
  EXPECT_FALSE(socket.isBlocking());
  EXPECT_EQ(socket.connect("127.0.0.1", listener.port()), qz::QZSocket::kResultInProgress);
  EXPECT_GT(socket.select(qz::QZSocket::kSelectWrite, 5000), 0);
  EXPECT_EQ(socket.close(), 0);
}

TEST(QZSocketTest, RefusedConnectIsReportedByTheWriteSelect) {
  const uint16_t port = qztest::closedLoopbackPort();
  // Each kind gets a new socket, because the connect attempt uses the socket up.
  for (int kind : {qz::QZSocket::kSelectWrite, qz::QZSocket::kSelectAll}) {
    qz::QZSocket socket;
    ASSERT_EQ(socket.setBlockingMode(0), 0);
    ASSERT_EQ(socket.connect("127.0.0.1", port), qz::QZSocket::kResultInProgress);
    // On POSIX systems a refused connect makes the socket writable as well, so readiness alone
    // would look like success; select has to answer with the failure.
    EXPECT_EQ(socket.select(kind, 5000), qz::QZSocket::kResultFailed) << "kind " << kind;
  }
}

TEST(QZSocketTest, BlockingConnectSendsAndReceivesAndSeesThePeerClose) {
  qztest::LoopbackListener listener;
  qz::QZSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", listener.port()), 0);
  const int peer = listener.accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(socket.send("ping", 4), 4);
  // Zero-filled and longer than the message, so the four received bytes end in a zero for the text
  // comparison.
  char received[8] = {};
  ASSERT_EQ(::recv(peer, received, sizeof received, 0), 4);
  EXPECT_STREQ(received, "ping");
  ASSERT_EQ(::send(peer, "pong", 4, 0), 4);
  EXPECT_GT(socket.select(qz::QZSocket::kSelectRead, 5000), 0);
  char answer[8] = {};
  EXPECT_EQ(socket.recv(answer, sizeof answer), 4);
  EXPECT_STREQ(answer, "pong");
  ::close(peer);
  // 0 means that the peer has closed its side in an orderly way, which is not an error.
  EXPECT_EQ(socket.recv(answer, sizeof answer), 0);
  EXPECT_EQ(socket.shutdown(), 0);
  EXPECT_EQ(socket.close(), 0);
}

TEST(QZSocketTest, ReadSelectTimesOutWithoutData) {
  qztest::LoopbackListener listener;
  qz::QZSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", listener.port()), 0);
  EXPECT_EQ(socket.select(qz::QZSocket::kSelectRead, 20), 0);
}

TEST(QZSocketTest, SendToAResetPeerFailsAndTheProcessLives) {
  qztest::LoopbackListener listener;
  qz::QZSocket socket;
  ASSERT_EQ(socket.connect("127.0.0.1", listener.port()), 0);
  qztest::resetConnection(listener.accept());
  // Repeated, because a send may still succeed before the reset is noticed. On POSIX systems a
  // write to a broken connection can raise SIGPIPE, which by default ends the process, so getting
  // past this line matters too.
  EXPECT_TRUE(qztest::waitUntil([&] { return socket.send("data", 4) == qz::QZSocket::kResultFailed; }));
}

TEST(QZSocketTest, ConnectNeedsDottedAddressText) {
  qz::QZSocket socket;
  // connect takes only a numeric address; names go through getHostByName first.
  EXPECT_EQ(socket.connect("localhost", 80), qz::QZSocket::kResultFailed);
  EXPECT_EQ(socket.connect(nullptr, 80), qz::QZSocket::kResultFailed);
}

TEST(QZSocketTest, OptionKindsAndSelectKindsOutsideTheTablesGiveMinusOne) {
  qz::QZSocket socket;
  const int32_t value = 65536;
  // Kinds 0 to 3 are the whole range, so 4 is the first one refused. The option value is passed by
  // pointer, and null is a failure of its own.
  for (int kind : {0, 1, 2, 3}) EXPECT_EQ(socket.setOption(kind, &value), 0) << "kind " << kind;
  EXPECT_EQ(socket.setOption(4, &value), qz::QZSocket::kResultBadKind);
  EXPECT_EQ(socket.setOption(0, nullptr), qz::QZSocket::kResultFailed);
  EXPECT_EQ(socket.select(3, 1000), qz::QZSocket::kResultBadKind);
}

TEST(QZSocketTest, EveryOperationAfterCloseAnswersInvalidSocket) {
  qz::QZSocket socket;
  ASSERT_EQ(socket.close(), 0);
  char buffer[4];
  const int32_t value = 1;
  // A braced list is evaluated from left to right, so these calls run in the order written, all on
  // the closed socket. The first one is a second close.
  const struct {
    const char* name;
    int result;
  } cases[] = {
      {"close", socket.close()},       {"connect", socket.connect("127.0.0.1", 1)},
      {"send", socket.send("x", 1)},   {"recv", socket.recv(buffer, sizeof buffer)},
      {"shutdown", socket.shutdown()}, {"setOption", socket.setOption(0, &value)},
      {"select", socket.select(0, 0)}, {"setBlockingMode", socket.setBlockingMode(1)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, qz::QZSocket::kResultFailed) << c.name;
}

TEST(QZSocketTest, GetHostByNameResolvesLoopbackAndRespectsTheCapacity) {
  struct Case {
    const char* host;
    int16_t capacity;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {"localhost", 16, 0, "127.0.0.1"},
      {"127.0.0.1", 10, 0, "127.0.0.1"},
      {"localhost", 9, qz::QZSocket::kResultFailed, ""},
      {"localhost", 0, qz::QZSocket::kResultFailed, ""},
      {"no-such-host.invalid", 16, qz::QZSocket::kResultFailed, ""},
  };
  for (const Case& c : cases) {
    char buffer[16] = {};
    // Goes in as the capacity and comes back as the length without the ending zero, here 9.
    int16_t size = c.capacity;
    EXPECT_EQ(qz::QZSocket::getHostByName(c.host, buffer, &size), c.result) << c.host << " " << c.capacity;
    EXPECT_STREQ(buffer, c.text) << c.host << " " << c.capacity;
    if (c.result == 0) {
      EXPECT_EQ(size, static_cast<int16_t>(std::strlen(c.text)));
    }
  }
  int16_t size = 16;
  EXPECT_EQ(qz::QZSocket::getHostByName(nullptr, nullptr, &size), qz::QZSocket::kResultFailed);
}
