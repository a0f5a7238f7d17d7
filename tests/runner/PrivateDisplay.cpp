#include "tests/runner/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace qztest {

namespace {

using Clock = std::chrono::steady_clock;

// X servers and the tools that start them (xvfb-run -a, display managers) keep display N by
// the lock file /tmp/.XN-lock, which holds the owner's pid. Xvfb takes no lock when it is given
// -displayfd, and the only other check it makes, on its abstract socket, sees its own network
// namespace alone: servers in different namespaces all took display 0 and shared its socket
// file and its compiled keymap (/var/lib/xkb/server-0.xkm), so one of them failed to start.
// The display therefore takes the number's lock itself, the way the servers do, and then
// starts Xvfb on that number. Numbers start well above those that servers picking the first
// free number without a lock take. A lock whose owner has died is left alone: taking it over
// races with another taker, and there are numbers enough.
constexpr int kFirstDisplayNumber = 1000;
constexpr int kLastDisplayNumber = 30000;
// Servers started in one call (another may hold a number without its lock).
constexpr int kServerAttempts = 5;

std::string lockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

bool lockDisplayNumber(int number) {
  char temporary[] = "/tmp/.qzX-lock-XXXXXX";
  const int file = mkstemp(temporary);
  if (file < 0) return false;
  char owner[16];
  const int length = std::snprintf(owner, sizeof owner, "%10ld\n", static_cast<long>(getpid()));
  const bool written = write(file, owner, static_cast<size_t>(length)) == length && fchmod(file, 0444) == 0;
  close(file);
  const bool locked = written && link(temporary, lockPath(number).c_str()) == 0;
  unlink(temporary);
  return locked;
}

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
                           std::chrono::milliseconds limit, const std::vector<std::string>& serverOptions) {
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) {
    error = "cannot open " + logPath;
    return false;
  }
  const auto deadline = Clock::now() + limit;
  // Without -noreset the server resets each time its last client leaves, and drops a client
  // that connects meanwhile: a program starting while a probe such as xdotool ended saw no display.
  std::vector<std::string> options = {"-screen",   "0",   std::to_string(width) + "x" + std::to_string(height) + "x24",
                                      "-nolisten", "tcp", "-noreset"};
  options.insert(options.end(), serverOptions.begin(), serverOptions.end());
  std::string failure;
  bool ready = false;
  int attempts = 0;
  for (int number = kFirstDisplayNumber; !ready && failure.empty() && attempts < kServerAttempts &&
                                         number < kLastDisplayNumber && Clock::now() < deadline;
       ++number) {
    if (!lockDisplayNumber(number)) continue;
    _lockedNumber = number;
    ++attempts;
    ready = startOn(number, options, log, deadline, failure);
    if (!ready) stop();
  }
  close(log);
  if (!ready) {
    if (failure.empty() && attempts == 0) failure = "no display number could be locked in /tmp";
    error = !failure.empty() ? failure : "Xvfb did not get ready (see " + logPath + ")";
    return false;
  }
  _name = ":" + std::to_string(_lockedNumber);
  _width = width;
  _height = height;
  return true;
}

// True once Xvfb runs on `number`; `failure` is set only when it cannot be started at all.
bool PrivateDisplay::startOn(int number, const std::vector<std::string>& options, int log, Clock::time_point deadline,
                             std::string& failure) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    failure = "cannot make a pipe for Xvfb";
    return false;
  }
  // Only the write end goes to the server, which writes the number there once it takes connections.
  fcntl(ready[1], F_SETFD, 0);
  std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(ready[1])};
  argv.insert(argv.end(), options.begin(), options.end());
  const bool started = _server.start(argv, environmentWith({}), log, log, failure);
  close(ready[1]);
  const std::string written = started ? readDisplayNumber(ready[0], _server, deadline) : std::string();
  close(ready[0]);
  return started && written == std::to_string(number);
}

void PrivateDisplay::stop() {
  _server.stop();
  if (_lockedNumber < 0) return;
  unlink(lockPath(_lockedNumber).c_str());
  _lockedNumber = -1;
}

std::vector<std::string> PrivateDisplay::environment() const {
  return environmentWith({{"DISPLAY", _name}, {"XAUTHORITY", std::nullopt}});
}

}  // namespace qztest
