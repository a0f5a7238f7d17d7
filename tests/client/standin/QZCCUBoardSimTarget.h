// Points the client's configuration at a board simulator run (server address and port, engine
// port), by name, for the control unit's tests on the whole engine. Main thread, before start.
#pragma once

#include <string>

#include "client/QZCCUClientConfig.h"
#include "tools/board-sim/BoardSim.h"

namespace qzstandin {

inline void pointAt(const boardsim::BoardSim& sim) {
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  config->setValue("QZ_SERVER_ADDRESS", sim.config().serverAddress.c_str());
  config->setValue("QZ_SERVER_PORT", std::to_string(sim.serverPort()).c_str());
  config->setValue("QZ_ENGINE_PORT", std::to_string(sim.enginePort()).c_str());
}

}  // namespace qzstandin
