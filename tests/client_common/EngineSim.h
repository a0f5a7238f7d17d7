// Starting the board simulator as the engine of a connection test: the cast and session ids the
// tests use, a bounded run, and the engine's address and port written into the communicator
// record. Called on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "client_common/cm_engcomm.h"
#include "tools/board-sim/BoardSim.h"

namespace enginesim {

constexpr char kCastId[] = "ca57000000000000000000000000c001";
constexpr char kConnectId[] = "5e55104d0000000000000000c0ffee01";

// The running simulator, or null (with a test failure) when it could not start.
inline std::unique_ptr<boardsim::BoardSim> start(boardsim::BoardSimConfig config, CM_EngineCommunicatorInfo* info) {
  config.castId = kCastId;
  config.sessionId = kConnectId;
  config.runSeconds = 60;
  auto sim = std::make_unique<boardsim::BoardSim>(std::move(config));
  std::string error;
  if (!sim->start(error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  std::strcpy(info->engineAddress, sim->config().engineAddress.c_str());
  info->enginePort = sim->enginePort();
  return sim;
}

}  // namespace enginesim
