// A listening TCP socket on 127.0.0.1 with a port of the system's choosing, for tests of
// network code against real sockets. One thread uses an instance.
#pragma once

#include <cstdint>
#include <vector>

namespace qztest {

class LoopbackListener {
 public:
  // `backlog`: how many connections may wait to be accepted.
  explicit LoopbackListener(int backlog = 16);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  uint16_t port() const { return port_; }
  // The next incoming connection's descriptor (blocks until one arrives), or -1.
  int accept() const;
  // Connects non-blocking sockets until one no longer completes (the accept queue is full; make
  // the listener with backlog 0): their descriptors for the caller to close; empty when the
  // queue never filled.
  std::vector<int> fillAcceptQueue() const;

 private:
  int handle_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 where nobody listens (one that was free a moment ago).
uint16_t closedLoopbackPort();

// Closes the connection `descriptor` so that the peer sees a reset.
void resetConnection(int descriptor);

}  // namespace qztest
