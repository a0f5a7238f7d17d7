// The board-sim program's command line: every configuration value and scripted fault as one
// option. Pure function, any thread.
#pragma once

#include <string>
#include <vector>

#include "tools/board-sim/BoardSimConfig.h"

namespace boardsim {

struct CommandLine {
  BoardSimConfig config;
  std::string framesPath;  // an Annex B .h264 file to stream, empty: no frames
  bool help = false;
};

// Parses the arguments after the program name (the live picture and the board behaviour are on
// unless an option turns them off); false with `error` for an unknown option or a bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The option list, for --help.
std::string commandLineUsage();

}  // namespace boardsim
