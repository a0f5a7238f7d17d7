#include "tests/runner/NetworkNamespace.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/os/OsOnline.h"

namespace qztest {
namespace {

// Runs `body` in a forked child, which owns the namespace it makes; answers what the child
// reported: empty when all held, else the first thing that did not.
std::string inChild(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string report = body();
    (void)!write(ends[1], report.data(), report.size());
    _exit(0);
  }
  close(ends[1]);
  std::string report;
  char chunk[256];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) report.append(chunk, static_cast<size_t>(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child died";
  return report;
}

// A listening TCP socket on address:port, or -1.
int listenOn(const char* address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &local.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(fd, 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int portOf(int fd) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

ino_t networkNamespaceId() {
  struct stat info {};
  stat("/proc/self/ns/net", &info);
  return info.st_ino;
}

// What the client and the simulator need of the namespace; `takenOutside` is a port this test
// holds in its own namespace on 127.0.0.1.
std::string checkNamespace(NamespaceNetwork network, int takenOutside) {
  const ino_t before = networkNamespaceId();
  std::string reason;
  if (!enterNetworkNamespace(network, reason)) return "not entered: " + reason;
  if (networkNamespaceId() == before) return "still in the old namespace";
  for (auto [address, port] : {std::pair{"127.0.0.1", 80}, {"127.0.0.2", 50010}, {"127.0.0.1", takenOutside}}) {
    if (listenOn(address, port) < 0) return std::string("cannot listen on ") + address + ":" + std::to_string(port);
  }
  const bool bridged = network == NamespaceNetwork::kWithBridge;
  if (qzos::isOnline() != bridged) return bridged ? "offline with the bridge" : "online with loopback only";
  if (bridged && listenOn(kBridgeAddress, 0) < 0) return "the bridge does not hold its address";
  return "";
}

class NetworkNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    taken = listenOn("127.0.0.1", 0);
    ASSERT_GE(taken, 0);
  }
  void TearDown() override { close(taken); }

  int taken = -1;
};

TEST_F(NetworkNamespaceTest, GivesAPrivateLoopbackOfferingEveryPort) {
  EXPECT_EQ(inChild([&] { return checkNamespace(NamespaceNetwork::kLoopbackOnly, portOf(taken)); }), "");
}

TEST_F(NetworkNamespaceTest, TheBridgeMakesTheNamespaceOnline) {
  EXPECT_EQ(inChild([&] { return checkNamespace(NamespaceNetwork::kWithBridge, portOf(taken)); }), "");
}

// The path an ordinary user takes: a user namespace holding the network one.
TEST_F(NetworkNamespaceTest, AnOrdinaryUserGetsTheSameThroughAUserNamespace) {
  if (geteuid() != 0) GTEST_SKIP() << "run as root to become an ordinary user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const std::string report = inChild([&] {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return std::string("cannot become nobody");
    // As after exec: a process that changed its user is not dumpable, and its /proc files stay root's.
    prctl(PR_SET_DUMPABLE, 1);
    return checkNamespace(NamespaceNetwork::kWithBridge, portOf(taken));
  });
  EXPECT_EQ(report, "");
}

TEST_F(NetworkNamespaceTest, RefusesOnceAThreadRunsAndSaysWhy) {
  const std::string report = inChild([] {
    const ino_t before = networkNamespaceId();
    std::atomic<bool> running{true};
    std::thread other([&] {
      while (running) std::this_thread::yield();
    });
    std::string reason;
    const bool entered = enterNetworkNamespace(NamespaceNetwork::kLoopbackOnly, reason);
    running = false;
    other.join();
    if (entered) return std::string("entered with a second thread");
    if (networkNamespaceId() != before) return std::string("left its namespace");
    return reason.find("2 threads run already") == std::string::npos ? "reason: " + reason : std::string();
  });
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace qztest
