/*
 * Starts programs with fork and exec, follows them until they end, and collects their exit codes.
 * Everything the child needs is prepared before the fork, and a pipe tells the parent whether exec
 * failed. From then on one function does all the waiting: it takes the exit status and clears the
 * pid, so the polling, bounded waiting and stopping built on it agree on whether a process still
 * exists. Running a short command combines these steps with a pipe for its output, under a single
 * deadline.
 */
#include "tests/runner/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace qztest {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings' storage, so the texts must stay alive and unchanged until exec.
// The closing null is the end mark execve looks for.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Never negative, because poll takes a negative time-out as waiting without limit. Part
// milliseconds are dropped, so 0.9 ms left gives 0.
int remainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The program as exec would find it: a name with a "/" as it is, else the first executable file of
// that name in PATH (of this process); empty when there is none.
std::string programPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  // Running up to and including the size lets a trailing ":" count as an empty entry, which means
  // the current folder. For "/a:" the first round tries "/a"; the second has start and end at 3
  // and tries ".".
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    struct stat facts;
    // Folders can pass the X_OK test too, so the regular file test keeps a folder of the same name
    // from being chosen.
    if (stat(candidate.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

// In the forked child: only calls that are safe between fork and exec. The child dies with the
// thread that started it (a test killed on its time-out takes its displays and programs along);
// a failed exec reports its errno through `report`.
[[noreturn]] void execChild(const char* program, char* const* arguments, char* const* variables, int outputFd,
                            int errorFd, pid_t parent, int report) {
  // The parent is checked after the death signal is set. If it ended before that, the signal would
  // never come, but getppid then differs and the child leaves.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  const int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, STDIN_FILENO);
  const int sinks[2][2] = {{outputFd, STDOUT_FILENO}, {errorFd, STDERR_FILENO}};
  for (const auto& sink : sinks) {
    const int from = sink[0] >= 0 ? sink[0] : open("/dev/null", O_WRONLY);
    // The copy made by dup2 does not inherit close-on-exec, so a pipe end opened with O_CLOEXEC
    // still serves the program as its output.
    if (from >= 0) dup2(from, sink[1]);
  }
  execve(program, arguments, variables);
  const int failed = errno;
  (void)!write(report, &failed, sizeof failed);
  _exit(127);
}

}  // namespace

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Every changed name is left out here, whether it is to be set or removed. The loop below adds
    // back those with a value, so no name ends up in the list twice.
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
  // The search allocates memory and reads the environment, which is not safe between fork and
  // exec, so it happens before the fork, as do the pointer lists.
  const std::string program = programPath(argv[0]);
  int report[2];
  if (program.empty() || pipe2(report, O_CLOEXEC) != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(program.empty() ? ENOENT : errno);
    return false;
  }
  std::vector<char*> arguments = pointersTo(argv);
  std::vector<char*> variables = pointersTo(environment);
  const pid_t parent = getpid();
  _pid = fork();
  if (_pid == 0) {
    close(report[0]);
    execChild(program.c_str(), arguments.data(), variables.data(), outputFd, errorFd, parent, report[1]);
  }
  // The parent must give up its own writing end, or the read below would never see the pipe close.
  // A close without data leaves failed at 0.
  close(report[1]);
  int failed = _pid < 0 ? errno : 0;
  // The report pipe closes on a successful exec; otherwise it carries the exec's errno.
  while (_pid > 0 && read(report[0], &failed, sizeof failed) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (failed != 0) {
    // The child is about to exit after its report, so a blocking wait collects it and leaves no
    // zombie.
    if (_pid > 0) reap(0);
    _pid = -1;
    error = "cannot start " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  _exitCode.reset();
  return true;
}

// True means there is no process to wait for any more. With WNOHANG it only looks; with 0 it
// blocks. A process ended by SIGKILL, signal 9, gets exit code 137.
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
  // The process is looked at before the clock, so one that has already ended gives its code even
  // with a limit of 0.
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
  // Only the child's copies may keep the pipe open, so that reading ends when the last of them
  // closes.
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
  // Reading and waiting share one deadline: if output took 9700 of 10000 ms, 300 remain for the
  // exit. On a time-out the destructor stops the command.
  const std::optional<int> code = command.waitForExit(std::chrono::milliseconds(remainingMs(deadline)));
  // An empty optional is unequal to 0, so this covers a time-out as well as a failing exit code.
  if (code != 0) return std::nullopt;
  return output;
}

}  // namespace qztest
