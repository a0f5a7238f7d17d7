// The user's application-data folder, where the client keeps its configuration and logs.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace qz {

// Longest path the runtime's fixed path buffers take, terminator included.
constexpr size_t QZ_MAX_PATH = 260;

// ${XDG_CONFIG_HOME:-$HOME/.config} without a trailing separator. Empty when the folder
// cannot be named or its path does not fit QZ_MAX_PATH: callers then keep no files.
std::string getAppDataPath();

}  // namespace qz
