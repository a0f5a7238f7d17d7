/*
 * Wraps one non-blocking IPv4 TCP descriptor that has a single owner. Accepting and receiving poll
 * first and then try the call; sending tries first and polls when the kernel takes no more. A
 * descriptor of -1 means not open, and moving or closing leaves that value behind. Listening and
 * connecting both refuse addresses outside loopback. Once a recorder is set, received and sent
 * bytes are reported to it as they pass.
 */
#include "tools/board-sim/SimSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace boardsim {

namespace {

// Rounds down, so less than a millisecond left counts as 0, which the callers treat as timed out.
// It is never negative, because poll would take that as waiting without limit.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool waitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  // poll also reports errors and hang-ups that were not asked for, so true can mean that the next
  // call will fail. A poll that fails itself counts as not ready.
  return poll(&entry, 1, timeoutMs) > 0;
}

}  // namespace

bool isLoopbackAddress(const std::string& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  return (ntohl(parsed.s_addr) >> 24) == 127;
}

SimSocket::~SimSocket() { close(); }

// The member defaults set fd_ to -1 first, so the close() inside the assignment finds nothing to
// close.
SimSocket::SimSocket(SimSocket&& other) noexcept { *this = std::move(other); }

SimSocket& SimSocket::operator=(SimSocket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    recorder_ = other.recorder_;
    connection_ = other.connection_;
    // Without this both objects would close the same number, which by then might belong to another
    // socket.
    other.fd_ = -1;
  }
  return *this;
}

void SimSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Leaves fd_ open, so the number cannot be reused while the owner is still waiting on it.
bool SimSocket::shutdown() { return fd_ >= 0 && ::shutdown(fd_, SHUT_RDWR) == 0; }

bool SimSocket::listenOn(const std::string& address, uint16_t port, std::string& error) {
  if (!isLoopbackAddress(address)) {
    error = "refusing to bind outside 127.0.0.0/8: " + address;
    return false;
  }
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  // Drops an earlier socket, so the same object can listen again. A refused address returns before
  // this and leaves that socket alone.
  close();
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  // SO_REUSEADDR has to be set before bind; it lets a port be bound again while old connections on
  // it are still in TIME_WAIT.
  if (fd_ < 0 || setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || listen(fd_, 16) != 0) {
    // The text is built before close(), which could overwrite errno.
    error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    close();
    return false;
  }
  return true;
}

uint16_t SimSocket::localPort() const {
  sockaddr_in where{};
  socklen_t size = sizeof where;
  if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&where), &size) != 0) return 0;
  return ntohs(where.sin_port);
}

SimSocket SimSocket::acceptClient(int timeoutMs, std::string& peer) {
  if (fd_ < 0 || !waitFor(fd_, POLLIN, timeoutMs)) return SimSocket();
  sockaddr_in from{};
  socklen_t size = sizeof from;
  // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is given
  // again. If the client has vanished since the poll, the non-blocking listener returns an error
  // and does not hang.
  const int client = accept4(fd_, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return SimSocket();
  const int on = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  peer = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
  return SimSocket(client);
}

SimSocket SimSocket::startConnect(const std::string& address, uint16_t port) {
  if (!isLoopbackAddress(address)) return SimSocket();
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  SimSocket started(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!started.valid()) return SimSocket();
  // EINPROGRESS is the normal result of a non-blocking connect. Whether the peer accepted shows up
  // in later calls.
  if (connect(started.fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 && errno != EINPROGRESS) {
    return SimSocket();
  }
  return started;
}

long SimSocket::receiveSome(uint8_t* buffer, size_t size, int timeoutMs) {
  if (fd_ < 0) return -1;
  if (!waitFor(fd_, POLLIN, timeoutMs)) return 0;
  const ssize_t got = recv(fd_, buffer, size, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  // recv gives 0 when the peer has closed; that becomes -1 here because 0 already means "nothing
  // yet". `size` must therefore not be 0.
  if (got <= 0) return -1;
  if (recorder_) recorder_->received(connection_, buffer, static_cast<size_t>(got));
  return got;
}

bool SimSocket::receiveExactly(uint8_t* buffer, size_t size, int timeoutMs) {
  // One deadline covers all the reads, so a peer that trickles bytes cannot extend it. After a
  // failure the bytes already read are gone from the stream, and their number is not reported.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < size) {
    const int left = remainingMs(deadline);
    if (left == 0) return false;
    const long got = receiveSome(buffer + done, size - done, left);
    if (got < 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool SimSocket::sendAll(const Bytes& bytes, int timeoutMs) { return sendAll(bytes.data(), bytes.size(), timeoutMs); }

bool SimSocket::sendAll(const uint8_t* bytes, size_t size, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < size && fd_ >= 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
    // default end the process.
    const ssize_t put = send(fd_, bytes + done, size - done, MSG_NOSIGNAL);
    if (put > 0) {
      // Records what the kernel took, not what was asked for: 1000 bytes accepted as 600 and 400
      // make two records.
      if (recorder_) recorder_->sent(connection_, bytes + done, static_cast<size_t>(put));
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    const int left = remainingMs(deadline);
    if (left == 0 || !waitFor(fd_, POLLOUT, left)) return false;
  }
  return done == size;
}

}  // namespace boardsim
