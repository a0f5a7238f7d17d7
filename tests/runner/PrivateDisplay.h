// A private X server for one test or run: Xvfb on the first free display number (-displayfd),
// a screen of the size asked at 24 bits, no window manager, TCP off; stopped by its pid when
// the owner goes. Thread of the owner only.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/runner/ChildProcess.h"

namespace qztest {

class PrivateDisplay {
 public:
  // Starts Xvfb, its output appended to `logPath`, and waits (bounded) until it takes
  // connections. False with `error` when it cannot start or does not get ready.
  bool start(int width, int height, const std::string& logPath, std::string& error,
             std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
  void stop() { _server.stop(); }

  // ":N"; empty before start.
  const std::string& name() const { return _name; }
  pid_t pid() const { return _server.pid(); }
  int width() const { return _width; }
  int height() const { return _height; }
  // This process's environment pointed at the display (no X authority file: none is needed).
  std::vector<std::string> environment() const;

 private:
  ChildProcess _server;
  std::string _name;
  int _width = 0;
  int _height = 0;
};

}  // namespace qztest
