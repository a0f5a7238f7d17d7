#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qztest {

LoopbackListener::LoopbackListener(int backlog) : handle_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks for port 0, so bind picks a free one and getsockname then reads back
  // which.
  if (handle_ < 0 || bind(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(handle_, backlog) != 0 || getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  if (handle_ >= 0) ::close(handle_);
}

int LoopbackListener::accept() const { return ::accept(handle_, nullptr, nullptr); }

std::vector<int> LoopbackListener::fillAcceptQueue() const {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  std::vector<int> queued;
  while (queued.size() < 16) {
    const int waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    queued.push_back(waiting);
    ::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd watched{waiting, POLLOUT, 0};
    // A finished connect makes the socket writable at once. Silence for 300 ms means the queue is
    // full, and the stuck socket is returned last in the list.
    if (::poll(&watched, 1, 300) == 0) return queued;
  }
  for (int waiting : queued) ::close(waiting);
  return {};
}

uint16_t closedLoopbackPort() {
  LoopbackListener listener;
  // The listener is destroyed on return, which closes the port again.
  return listener.port();
}

void resetConnection(int descriptor) {
  // Lingering switched on with a time of zero makes close send a reset instead of the normal
  // shutdown.
  linger abort{1, 0};
  setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(descriptor);
}

}  // namespace qztest
