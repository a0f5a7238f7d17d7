#include "tests/runner/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>

namespace qztest {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the display number Xvfb writes once it is ready; empty when it ends or time runs out.
std::string readDisplayNumber(int fd, ChildProcess& server, Clock::time_point deadline) {
  std::string text;
  while (text.find('\n') == std::string::npos && Clock::now() < deadline && server.running()) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    char chunk[16];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  const size_t end = text.find('\n');
  if (end == std::string::npos || end == 0) return std::string();
  for (size_t i = 0; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::string();
  }
  return text.substr(0, end);
}

}  // namespace

bool PrivateDisplay::start(int width, int height, const std::string& logPath, std::string& error,
                           std::chrono::milliseconds limit) {
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int ready[2];
  if (log < 0 || pipe2(ready, O_CLOEXEC) != 0) {
    error = "cannot open " + logPath + " or a pipe for Xvfb";
    if (log >= 0) close(log);
    return false;
  }
  // Only the write end goes to the server.
  fcntl(ready[1], F_SETFD, 0);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const bool started =
      _server.start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                    environmentWith({}), log, log, error);
  close(ready[1]);
  close(log);
  const std::string number = started ? readDisplayNumber(ready[0], _server, Clock::now() + limit) : std::string();
  close(ready[0]);
  if (!started) return false;
  if (number.empty()) {
    error = "Xvfb did not get ready (see " + logPath + ")";
    _server.stop();
    return false;
  }
  _name = ":" + number;
  _width = width;
  _height = height;
  return true;
}

std::vector<std::string> PrivateDisplay::environment() const {
  return environmentWith({{"DISPLAY", _name}, {"XAUTHORITY", std::nullopt}});
}

}  // namespace qztest
