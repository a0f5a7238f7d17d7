#include "tests/runner/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace qztest {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) environment.push_back(name + "=" + *value);
  }
  return environment;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int outputFd, int errorFd, std::string& error) {
  if (_pid > 0 || argv.empty()) {
    error = argv.empty() ? "no program" : "already started";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  for (auto [from, to] : {std::pair{outputFd, STDOUT_FILENO}, {errorFd, STDERR_FILENO}}) {
    if (from >= 0) {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    } else {
      posix_spawn_file_actions_addopen(&actions, to, "/dev/null", O_WRONLY, 0);
    }
  }
  std::vector<char*> arguments = pointersTo(argv);
  std::vector<char*> variables = pointersTo(environment);
  const int failed = posix_spawnp(&_pid, argv[0].c_str(), &actions, nullptr, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    _pid = -1;
    error = "cannot start " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  _exitCode.reset();
  return true;
}

bool ChildProcess::reap(int options) {
  if (_pid <= 0) return true;
  int status = 0;
  const pid_t ended = waitpid(_pid, &status, options);
  if (ended == 0 || (ended < 0 && errno == EINTR)) return false;
  if (ended == _pid) _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  _pid = -1;
  return true;
}

bool ChildProcess::running() { return !reap(WNOHANG); }

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return _exitCode;
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (!running()) return;
  kill(_pid, SIGTERM);
  if (waitForExit(grace)) return;
  kill(_pid, SIGKILL);
  reap(0);
}

std::optional<std::string> runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                      std::chrono::milliseconds limit) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  ChildProcess command;
  std::string error;
  const bool started = command.start(argv, environment, ends[1], -1, error);
  close(ends[1]);
  std::string output;
  const auto deadline = Clock::now() + limit;
  pollfd readable{ends[0], POLLIN, 0};
  while (started && poll(&readable, 1, remainingMs(deadline)) > 0) {
    char chunk[4096];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got <= 0) break;
    output.append(chunk, static_cast<size_t>(got));
  }
  close(ends[0]);
  if (!started) return std::nullopt;
  const std::optional<int> code = command.waitForExit(std::chrono::milliseconds(remainingMs(deadline)));
  if (code != 0) return std::nullopt;
  return output;
}

}  // namespace qztest
