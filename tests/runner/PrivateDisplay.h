// A private X server for one test or run: Xvfb on a display number no other X server on the
// machine holds, in any network namespace, a screen of the size asked at 24 bits, no window
// manager, TCP off, no reset when its last client leaves; stopped by its pid when the owner
// goes. Thread of the owner only.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/runner/ChildProcess.h"

namespace qztest {

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay() { stop(); }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts Xvfb (with `serverOptions` added, e.g. {"-extension", "GLX"}), its output appended
  // to `logPath`, and waits (bounded) until it takes connections. False with `error` when it
  // cannot start or does not get ready.
  bool start(int width, int height, const std::string& logPath, std::string& error,
             std::chrono::milliseconds limit = std::chrono::milliseconds(30000),
             const std::vector<std::string>& serverOptions = {});
  // Ends the server and gives its display number back.
  void stop();

  // ":N"; empty before start.
  const std::string& name() const { return _name; }
  pid_t pid() const { return _server.pid(); }
  int width() const { return _width; }
  int height() const { return _height; }
  // This process's environment pointed at the display (no X authority file: none is needed).
  std::vector<std::string> environment() const;

 private:
  bool startOn(int number, const std::vector<std::string>& options, int log,
               std::chrono::steady_clock::time_point deadline, std::string& error);

  ChildProcess _server;
  int _lockedNumber = -1;
  std::string _name;
  int _width = 0;
  int _height = 0;
};

}  // namespace qztest
