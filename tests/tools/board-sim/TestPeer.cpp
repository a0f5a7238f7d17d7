/*
 * Implements the test client's socket calls and the builders for the bytes it sends. connectTo
 * must succeed before the send and read calls can; without a socket they report failure or return
 * nothing. The reads wait in poll against one deadline fixed at the start, so data that trickles
 * in cannot stretch the time-out. The builders fill zeroed buffers at fixed offsets and write
 * numbers big-endian, and be32 and be64 read them back.
 */
#include "tests/tools/board-sim/TestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace simtest {

namespace {

// Clamped at 0 because poll takes a negative time-out as "wait for ever". With 0 it still reports
// data that is already there.
int remaining(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void put32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

TestPeer::~TestPeer() { close(); }

// Resetting fd_ makes a second call harmless, so the destructor may run after an explicit close.
void TestPeer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TestPeer::connectTo(const std::string& address, uint16_t port) {
  close();
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &where.sin_addr);
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval limit{3, 0};
  // Set before connect because on Linux the send time-out also limits connect, so an unanswered
  // attempt ends after three seconds.
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
    close();
    return false;
  }
  return true;
}

bool TestPeer::sendBytes(const Bytes& bytes) {
  size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error; otherwise SIGPIPE would end the test process.
    const ssize_t put = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return fd_ >= 0;
}

bool TestPeer::sendText(const std::string& text) { return sendBytes(Bytes(text.begin(), text.end())); }

Bytes TestPeer::readExactly(size_t size, int timeoutMs) {
  Bytes out(size);
  size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (done < size) {
    pollfd entry{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&entry, 1, remaining(deadline)) <= 0) return {};
    const ssize_t got = recv(fd_, out.data() + done, size - done, 0);
    // Bytes already read are dropped when the connection ends or time runs out, so a later read
    // does not see them again.
    if (got <= 0) return {};
    done += static_cast<size_t>(got);
  }
  return out;
}

Bytes TestPeer::readUntilClosed(int timeoutMs) {
  Bytes out;
  uint8_t chunk[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fd_ >= 0) {
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, remaining(deadline)) <= 0) break;
    const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

// Data that arrives first is read and thrown away, since the end of the stream shows only after
// it. A receive error, such as a reset, counts as closed too.
bool TestPeer::closedByPeer(int timeoutMs) {
  uint8_t chunk[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (fd_ >= 0) {
    pollfd entry{fd_, POLLIN, 0};
    if (poll(&entry, 1, remaining(deadline)) <= 0) return false;
    if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
  }
  return false;
}

bool TestPeer::quietFor(int ms) {
  pollfd entry{fd_, POLLIN, 0};
  // A close by the peer also wakes poll, so it gives false just as data does. Nothing is read, so
  // data that did arrive stays for the next read.
  return fd_ >= 0 && poll(&entry, 1, ms) == 0;
}

Bytes requestHeader(uint8_t type, uint32_t requestId, uint16_t lifeTime, const std::string& castId,
                    const std::string& connectId, uint32_t payloadLength) {
  Bytes out(92, 0);
  std::memcpy(out.data(), "QZTP", 4);
  put32(out, 4, 92);
  put32(out, 8, payloadLength);
  out[12] = 1;
  put32(out, 14, requestId);
  out[18] = type;
  out[19] = static_cast<uint8_t>(lifeTime >> 8);
  out[20] = static_cast<uint8_t>(lifeTime);
  // Ids longer than 32 bytes are cut, and shorter ones keep the buffer's zeros as padding. The
  // fields run from 21 to 52 and from 53 to 84.
  std::memcpy(out.data() + 21, castId.data(), std::min<size_t>(castId.size(), 32));
  std::memcpy(out.data() + 53, connectId.data(), std::min<size_t>(connectId.size(), 32));
  return out;
}

Bytes requestPayload(uint8_t pst, uint32_t requestId) {
  Bytes out(12, 0);
  out[0] = 3;
  out[1] = pst;
  put32(out, 2, 12);
  put32(out, 6, requestId);
  return out;
}

Bytes terminate() { return {0xFF, 0xFF, 0, 0, 0, 8, 0, 0}; }

Bytes extensionCommand(const std::string& text) {
  Bytes out(28 + text.size(), 0);
  out[0] = 9;
  out[1] = 1;
  put32(out, 2, static_cast<uint32_t>(out.size()));
  std::copy(text.begin(), text.end(), out.begin() + 28);
  return out;
}

Bytes disconnectPayload(const std::string& castId, const std::string& connectId) {
  Bytes out(76, 0);
  out[0] = 1;
  out[1] = 4;
  put32(out, 2, 76);
  std::memcpy(out.data() + 8, castId.data(), std::min<size_t>(castId.size(), 32));
  std::memcpy(out.data() + 40, connectId.data(), std::min<size_t>(connectId.size(), 32));
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

uint32_t be32(const uint8_t* at) {
  // The casts come before the shifts because a byte is promoted to int, where shifting 0xFF by 24
  // would not fit.
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}

uint64_t be64(const uint8_t* at) { return static_cast<uint64_t>(be32(at)) << 32 | be32(at + 4); }

}  // namespace simtest
