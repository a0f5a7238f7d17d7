/*
 * Checks the rule for being online twice: on made-up interface lists passed to isOnline, and on
 * the real system through the overload without arguments. The second test moves into an empty
 * network namespace, so its result does not depend on the machine's own network.
 */
#include "platform/os/OsOnline.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using qzos::InterfaceEntry;

namespace {

// Entries as the system lists them: one per address, one for the link layer.
constexpr InterfaceEntry loopback(int family) { return {true, true, family}; }
constexpr InterfaceEntry up(int family) { return {true, false, family}; }
constexpr InterfaceEntry down(int family) { return {false, false, family}; }

// A link-layer entry (AF_PACKET) or AF_UNSPEC does not count as an address; IPv4 or IPv6 does, and
// one such interface is enough.
TEST(OnlineCheck, AnUpInterfaceOtherThanLoopbackWithAnAddressIsOnline) {
  struct Case {
    const char* what;
    std::vector<InterfaceEntry> entries;
    bool online;
  } cases[] = {
      {"no interface", {}, false},
      {"loopback only", {loopback(AF_PACKET), loopback(AF_INET), loopback(AF_INET6)}, false},
      {"down with an address", {loopback(AF_INET), down(AF_PACKET), down(AF_INET), down(AF_INET6)}, false},
      {"up with only a link layer", {loopback(AF_INET), up(AF_PACKET)}, false},
      {"up without any address", {up(AF_UNSPEC)}, false},
      {"up with IPv4", {loopback(AF_INET), up(AF_PACKET), up(AF_INET)}, true},
      {"up with only IPv6", {loopback(AF_INET6), up(AF_PACKET), up(AF_INET6)}, true},
      {"one of two up", {down(AF_INET), up(AF_INET)}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(qzos::isOnline(c.entries), c.online) << c.what;
}

// A network namespace of the test's own holds only the loopback; raised, it holds
// 127.0.0.1 and ::1, and the PC is still offline.
TEST(OnlineCheck, TheSystemsLoopbackAloneIsOffline) {
  // Creating a namespace needs privileges that not every system grants, hence the skip.
  if (unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "no network namespace of our own: " << std::strerror(errno);
  EXPECT_FALSE(qzos::isOnline());

  // Serves only as a handle for the interface ioctls; nothing is sent through it.
  const int socketDescriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socketDescriptor, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // The current flags are read first so that adding IFF_UP keeps the others.
  ASSERT_EQ(ioctl(socketDescriptor, SIOCGIFFLAGS, &request), 0);
  request.ifr_flags |= IFF_UP;
  ASSERT_EQ(ioctl(socketDescriptor, SIOCSIFFLAGS, &request), 0);
  close(socketDescriptor);
  EXPECT_FALSE(qzos::isOnline());
}

}  // namespace
