// One TCP socket of the simulator: a listener bound to a loopback address (127.0.0.0/8 only) or an
// accepted stream whose traffic is recorded. Every wait is bounded by a time-out. A socket belongs
// to one thread; sends from other threads go through the owner's send lock (see EngineServer).
#pragma once

#include <cstdint>
#include <string>

#include "tools/board-sim/QztpWire.h"
#include "tools/board-sim/Recorder.h"

namespace boardsim {

// True when `address` is a dotted IPv4 address inside 127.0.0.0/8.
bool isLoopbackAddress(const std::string& address);

class SimSocket {
 public:
  SimSocket() = default;
  explicit SimSocket(int fd) : fd_(fd) {}
  ~SimSocket();
  SimSocket(SimSocket&& other) noexcept;
  SimSocket& operator=(SimSocket&& other) noexcept;
  SimSocket(const SimSocket&) = delete;
  SimSocket& operator=(const SimSocket&) = delete;

  // Binds and listens on address:port (port 0: a free one); false with `error` otherwise.
  bool listenOn(const std::string& address, uint16_t port, std::string& error);
  uint16_t localPort() const;
  // Waits up to `timeoutMs` for a client; an invalid socket when none came.
  SimSocket acceptClient(int timeoutMs, std::string& peer);
  // Starts a connect to address:port (127.0.0.0/8 only) and does not wait for it: an invalid
  // socket when it could not start.
  static SimSocket startConnect(const std::string& address, uint16_t port);

  bool valid() const { return fd_ >= 0; }
  void close();
  // Ends both directions, so the owner's waits end at once; the owner still closes. False when
  // the socket is not open.
  bool shutdown();
  void record(Recorder* recorder, int connection) {
    recorder_ = recorder;
    connection_ = connection;
  }
  // Receives what is there within `timeoutMs`: >0 bytes, 0 nothing yet, -1 closed by the peer or failed.
  long receiveSome(uint8_t* buffer, size_t size, int timeoutMs);
  // Receives exactly `size` bytes unless the peer closes or `timeoutMs` passes in total.
  bool receiveExactly(uint8_t* buffer, size_t size, int timeoutMs);
  // Sends every byte within `timeoutMs`; false when the peer is gone or too slow.
  bool sendAll(const Bytes& bytes, int timeoutMs);
  bool sendAll(const uint8_t* bytes, size_t size, int timeoutMs);

 private:
  int fd_ = -1;
  Recorder* recorder_ = nullptr;
  int connection_ = -1;
};

}  // namespace boardsim
