// The simulated QZ server: accepts session requests over HTTP/1.1 on a loopback address, checks
// them and answers as configured (status, delay, no answer, a missing key, or a closed port).
// start() on the caller's thread; the accept loop and each request run on threads of the run.
#pragma once

#include <cstdint>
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

 private:
  void acceptLoop();
  void serve(SimSocket client, int connection);
  bool readRequest(SimSocket& client, std::string& head, std::string& body, int connection);
  int answerStatus(const SessionRequestCheck& check, int connection);

  const BoardSimConfig& config_;
  Recorder& recorder_;
  RunControl& run_;
  SimSocket listener_;
  uint16_t port_ = 0;
};

}  // namespace boardsim
