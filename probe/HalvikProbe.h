// Halvik's one run: the pessimistic record, a hidden 1x1 window, an OpenGL context on it,
// and the final record of whether OpenGL 2 or later is there and which version.
// Single-threaded; one run per process.
#pragma once

#include <string>
#include <utility>

class HalvikProbe {
 public:
  // `registryRoot`: the hive folder the record is written under; empty keeps no record.
  explicit HalvikProbe(std::string registryRoot) : registryRoot_(std::move(registryRoot)) {}

  // The exit code: 1 when there is no X display or the window cannot be made, otherwise 0.
  int run();

  static const char* const kRecordKey;

 private:
  std::string registryRoot_;
};
