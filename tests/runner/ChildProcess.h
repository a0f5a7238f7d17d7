// A process a test starts and owns: started with an environment of its own, its output sent to
// a file descriptor, waited for with a bound, and stopped by its pid (SIGTERM, then SIGKILL)
// and reaped at the latest when the owner goes. A process also dies (SIGKILL) when the thread that
// started it ends, so nothing outlives a test process killed on its time-out. Short commands run
// to their end with their output read back. The thread that starts a process waits for it and
// stops it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qztest {

// This process's environment with `changes` applied: a name mapped to a value sets it, to
// nullopt removes it. "NAME=value" texts.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes);

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (looked up in PATH when it holds no "/") with `environment`; its standard
  // output goes to `outputFd`, its standard error to `errorFd` (-1: /dev/null). Descriptors
  // not marked close-on-exec stay open in the child. False with `error` when it cannot start.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int outputFd,
             int errorFd, std::string& error);
  pid_t pid() const { return _pid; }
  // True until the process has ended (it is reaped then).
  bool running();
  // Its exit code (128 + the signal when a signal ended it) once it ends within `limit`; none
  // when it is still running.
  std::optional<int> waitForExit(std::chrono::milliseconds limit);
  // SIGTERM, `grace` to end, then SIGKILL; reaped on return. Nothing when it has ended.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

 private:
  bool reap(int options);

  pid_t _pid = -1;
  std::optional<int> _exitCode;
};

// Runs a command to its end within `limit` (stopped after it): its standard output when it
// exited with 0, none otherwise. Standard error is dropped.
std::optional<std::string> runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

}  // namespace qztest
