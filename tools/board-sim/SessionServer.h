// The simulated QZ server: accepts session requests over HTTP/1.1 on a loopback address, checks
// them and answers as configured (status, delay, no answer, a missing key, or a closed port).
// An outage set while it runs (closed port, every answer 500) lasts until set back to kNone.
// start() on the caller's thread; the accept loop and each request run on threads of the run;
// setOutage from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "tools/board-sim/BoardSimConfig.h"
#include "tools/board-sim/Recorder.h"
#include "tools/board-sim/RunControl.h"
#include "tools/board-sim/SessionRequest.h"
#include "tools/board-sim/SimSocket.h"

namespace boardsim {

class SessionServer {
 public:
  SessionServer(const BoardSimConfig& config, Recorder& recorder, RunControl& run);
  bool start(std::string& error);
  uint16_t port() const { return port_; }
  // False with `error` when the closed port cannot be bound again or the run is over.
  bool setOutage(SessionOutage outage, std::string& error);

 private:
  void acceptLoop();
  // The next client within one slice; none while the port is closed.
  SimSocket acceptNext(std::string& peer);
  void serve(SimSocket client, int connection);
  bool readRequest(SimSocket& client, std::string& head, std::string& body, int connection);
  int answerStatus(const SessionRequestCheck& check, int connection);

  const BoardSimConfig& config_;
  Recorder& recorder_;
  RunControl& run_;
  std::atomic<SessionOutage> outage_{SessionOutage::kNone};
  std::mutex listenerLock_;  // guards listener_ once the accept loop runs
  SimSocket listener_;
  uint16_t port_ = 0;
};

}  // namespace boardsim
