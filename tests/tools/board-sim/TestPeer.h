// A plain blocking-with-time-out TCP client for the simulator's tests: plays the client's side of
// the session request and of QZTP connections on loopback. One thread per peer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<uint8_t>;

class TestPeer {
 public:
  TestPeer() = default;
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;

  bool connectTo(const std::string& address, uint16_t port);
  bool sendBytes(const Bytes& bytes);
  bool sendText(const std::string& text);
  // Reads exactly `size` bytes within `timeoutMs`; an empty result when they did not come.
  Bytes readExactly(size_t size, int timeoutMs = 3000);
  // Reads until the peer closes or `timeoutMs` passes.
  Bytes readUntilClosed(int timeoutMs = 3000);
  // True when the simulator closed the connection within `timeoutMs`.
  bool closedByPeer(int timeoutMs = 3000);
  // True when nothing arrives within `ms` (and the connection is still open).
  bool quietFor(int ms);
  void close();

 private:
  int fd_ = -1;
};

// The client's 92-byte request header.
Bytes requestHeader(uint8_t type, uint32_t requestId, uint16_t lifeTime, const std::string& castId,
                    const std::string& connectId, uint32_t payloadLength);
// A 12-byte request payload (0x0301 or 0x0303) with its request id.
Bytes requestPayload(uint8_t pst, uint32_t requestId);
Bytes terminate();
Bytes extensionCommand(const std::string& text);
Bytes disconnectPayload(const std::string& castId, const std::string& connectId);
Bytes concat(std::initializer_list<Bytes> parts);
uint32_t be32(const uint8_t* at);
uint64_t be64(const uint8_t* at);

}  // namespace simtest
