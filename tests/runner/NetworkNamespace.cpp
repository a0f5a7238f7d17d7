/*
 * Moves the calling process into a network namespace of its own and sets up the interfaces there.
 * It first makes sure that only one thread runs, then enters the namespace, directly as root or
 * else by way of a user namespace. Only then does it open the socket through which the loopback
 * interface and, on request, a bridge are configured. Each step returns false with a reason, and
 * the first failure ends the sequence.
 */
#include "tests/runner/NetworkNamespace.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace qztest {

namespace {

// Reads errno, so it must be called straight after the failing call, before another one can change
// it.
std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

int threadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

bool writeProcFile(const std::string& path, const std::string& text, std::string& reason) {
  std::ofstream file(path);
  file << text;
  // The text may stay in the stream's buffer until the close, so a refusal by the kernel may show
  // only afterwards. That is why fail is asked after it.
  file.close();
  if (file.fail()) reason = "cannot write " + path;
  return !file.fail();
}

// A user namespace in which the caller is root, holding the new network namespace.
bool enterAsUser(std::string& reason) {
  // Both ids are read before unshare, because in the new user namespace they have no mapping until
  // the map files are written.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    reason = failure("user and network namespace refused (unshare)");
    return false;
  }
  // Without privileges the kernel accepts a gid_map only after setgroups is denied, so this order
  // matters. For uid 1000 the map line is "0 1000 1": one id, 0 inside, standing for 1000 outside.
  return writeProcFile("/proc/self/setgroups", "deny", reason) &&
         writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1", reason) &&
         writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1", reason);
}

bool enterNamespace(std::string& reason) {
  if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) return true;
  // This still reads the errno of the unshare above, so no call that may change it can go in
  // between. If the second way fails too, the reason names both.
  const std::string asRoot = geteuid() == 0 ? failure("network namespace refused (unshare)") + "; " : "";
  if (enterAsUser(reason)) return true;
  reason = asRoot + reason;
  return false;
}

// A socket belongs to the network namespace it was created in, so one of these must be built after
// entering. If the socket could not be opened, every request fails.
class InterfaceSocket {
 public:
  InterfaceSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~InterfaceSocket() {
    if (fd_ >= 0) close(fd_);
  }
  InterfaceSocket(const InterfaceSocket&) = delete;
  InterfaceSocket& operator=(const InterfaceSocket&) = delete;

  bool request(unsigned long command, ifreq& request) const { return fd_ >= 0 && ioctl(fd_, command, &request) == 0; }
  bool request(unsigned long command, const char* name) const {
    return fd_ >= 0 && ioctl(fd_, command, const_cast<char*>(name)) == 0;
  }

 private:
  const int fd_;
};

ifreq requestFor(const char* name) {
  ifreq request{};
  // At most IFNAMSIZ - 1 characters are copied into the zeroed struct, so the name stays
  // terminated and a longer one is cut.
  std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
  return request;
}

bool bringUp(const InterfaceSocket& sockets, const char* name, std::string& reason) {
  ifreq request = requestFor(name);
  if (!sockets.request(SIOCGIFFLAGS, request)) {
    reason = failure(std::string("cannot read the flags of ") + name);
    return false;
  }
  // The flags are read first and only IFF_UP is added, because the set request replaces the flags
  // as a whole.
  request.ifr_flags |= IFF_UP;
  if (!sockets.request(SIOCSIFFLAGS, request)) {
    reason = failure(std::string("cannot bring ") + name + " up");
    return false;
  }
  return true;
}

bool setIpv4(const InterfaceSocket& sockets, unsigned long command, const char* name, const char* address) {
  ifreq request = requestFor(name);
  // Address and netmask share the same storage in ifreq, so one function serves both and the
  // command decides which is set.
  auto* field = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
  field->sin_family = AF_INET;
  inet_pton(AF_INET, address, &field->sin_addr);
  return sockets.request(command, request);
}

bool addBridge(const InterfaceSocket& sockets, std::string& reason) {
  if (!sockets.request(SIOCBRADDBR, kBridgeName)) {
    reason = failure(std::string("cannot add the bridge ") + kBridgeName);
    return false;
  }
  // The address goes first, because the kernel refuses a netmask for an interface that has none.
  if (!setIpv4(sockets, SIOCSIFADDR, kBridgeName, kBridgeAddress) ||
      !setIpv4(sockets, SIOCSIFNETMASK, kBridgeName, "255.255.255.0")) {
    reason = failure(std::string("cannot give ") + kBridgeName + " its address");
    return false;
  }
  return bringUp(sockets, kBridgeName, reason);
}

}  // namespace

bool enterNetworkNamespace(NamespaceNetwork network, std::string& reason) {
  const int threads = threadCount();
  if (threads != 1) {
    reason = threads < 0
                 ? failure("cannot count this process's threads")
                 : std::to_string(threads) + " threads run already: a namespace holds only the thread entering it";
    return false;
  }
  // There is no way back from here: if a later step fails, the process stays in the new namespace
  // although the result is false.
  if (!enterNamespace(reason)) return false;
  InterfaceSocket sockets;
  // The loopback interface of a new network namespace starts down, so even local connections need
  // this.
  if (!bringUp(sockets, "lo", reason)) return false;
  return network == NamespaceNetwork::kLoopbackOnly || addBridge(sockets, reason);
}

}  // namespace qztest
