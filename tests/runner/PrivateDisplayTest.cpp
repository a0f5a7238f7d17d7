/*
 * Starts real Xvfb servers and probes them with X client tools to check how displays claim their
 * numbers and keep their state. The side-by-side test forks children that each report a display
 * name through a pipe and then block on one shared release pipe, so the servers overlap while the
 * parent compares names. The other tests start their displays from the test process itself. Server
 * output goes to log files in a temporary folder.
 */
#include "tests/runner/PrivateDisplay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/runner/NetworkNamespace.h"
#include "tests/support/TestSupport.h"

namespace qztest {
namespace {

// The name is ":N", so dropping its first character leaves the number: ":1000" gives
// /tmp/.X1000-lock. An empty name makes substr throw, so call this only after a successful start.
std::string lockFile(const std::string& name) { return "/tmp/.X" + name.substr(1) + "-lock"; }

bool takesClients(const PrivateDisplay& display) { return runCommand({"xdpyinfo"}, display.environment()).has_value(); }

// A forked child that enters a network namespace of its own, starts a display there and
// reports its name ("" when it failed) on `report`, then keeps it until `release` closes.
void runDisplayInOwnNamespace(int report, int release, const std::string& logPath) {
  std::string reason;
  PrivateDisplay display;
  std::string name;
  // The namespace comes first so that the server inherits it.
  if (enterNetworkNamespace(NamespaceNetwork::kLoopbackOnly, reason) && display.start(64, 64, logPath, reason) &&
      takesClients(display)) {
    name = display.name();
  }
  // The newline goes out even after a failure, so the parent reads an empty name at once instead
  // of waiting for its timeout.
  name += "\n";
  (void)!write(report, name.data(), name.size());
  // Blocks until the last write end of the pipe closes, which gives end of file.
  char ignored;
  (void)!read(release, &ignored, 1);
  // _exit runs no destructors, so the server and its lock file have to be given up here.
  display.stop();
  _exit(0);
}

// One line from `fd` within the bound; empty when none came.
std::string readLine(int fd) {
  std::string line;
  char c = 0;
  // The 30 seconds bound the wait for each byte, not for the whole line.
  pollfd readable{fd, POLLIN, 0};
  while (poll(&readable, 1, 30000) == 1 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST(PrivateDisplayTest, DisplaysInSeparateNetworkNamespacesRunSideBySideOnDifferentNumbers) {
  constexpr int kDisplays = 6;
  TempDir logs;
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  std::vector<pid_t> children;
  std::vector<int> reports;
  for (int i = 0; i < kDisplays; ++i) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      // A copy of the write end left open in a child would keep the release from ever reaching it.
      close(release[1]);
      runDisplayInOwnNamespace(report[1], release[0], logs.file("xvfb" + std::to_string(i) + ".log"));
    }
    close(report[1]);
    children.push_back(child);
    reports.push_back(report[0]);
  }
  close(release[0]);
  std::set<std::string> names;
  for (int i = 0; i < kDisplays; ++i) {
    const std::string name = readLine(reports[i]);
    close(reports[i]);
    EXPECT_FALSE(name.empty()) << "display " << i << ": " << readFile(logs.file("xvfb" + std::to_string(i) + ".log"));
    names.insert(name);
  }
  // Released only after the last name is in, so no display can reuse a number another has given
  // back.
  close(release[1]);
  for (pid_t child : children) waitpid(child, nullptr, 0);
  // The set drops duplicates, so two children on the same number would leave 5 names.
  EXPECT_EQ(names.size(), static_cast<size_t>(kDisplays));
}

TEST(PrivateDisplayTest, TheServerKeepsItsStateWhenItsLastClientLeaves) {
  TempDir logs;
  PrivateDisplay display;
  std::string error;
  ASSERT_TRUE(display.start(64, 64, logs.file("xvfb.log"), error)) << error;
  ASSERT_TRUE(runCommand({"xprop", "-root", "-f", "QZ_RUNNER_MARK", "8s", "-set", "QZ_RUNNER_MARK", "kept"},
                         display.environment()));
  // The first xprop was the only client and has left by now; a server reset would have cleared the
  // root window's property.
  const std::optional<std::string> mark = runCommand({"xprop", "-root", "QZ_RUNNER_MARK"}, display.environment());
  ASSERT_TRUE(mark.has_value());
  EXPECT_NE(mark->find("\"kept\""), std::string::npos) << *mark;
}

TEST(PrivateDisplayTest, HoldsItsNumberByTheLockFileAndPassesOverANumberLockedByAnother) {
  TempDir logs;
  std::string error;
  PrivateDisplay first;
  ASSERT_TRUE(first.start(64, 64, logs.file("first.log"), error)) << error;
  const std::string name = first.name();
  // The lock carries the pid of the process that called start, not Xvfb's; stol skips the padding
  // before it.
  EXPECT_EQ(std::stol(readFile(lockFile(name))), static_cast<long>(getpid()));
  first.stop();
  // Gone, or already another display's.
  EXPECT_TRUE(!fileExists(lockFile(name)) || std::stol(readFile(lockFile(name))) != getpid());

  // Held by another owner from here on, by us or by whoever took it since.
  const int lock = open(lockFile(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (lock >= 0) {
    // The parent's pid stands for another owner that is still alive.
    const std::string owner = std::to_string(getppid()) + "\n";
    (void)!write(lock, owner.data(), owner.size());
    close(lock);
  }
  PrivateDisplay second;
  const bool started = second.start(64, 64, logs.file("second.log"), error);
  // Removed before the assertions, which may leave the test early, and only when this test made
  // the file.
  if (lock >= 0) unlink(lockFile(name).c_str());
  ASSERT_TRUE(started) << error;
  EXPECT_NE(second.name(), name);
  EXPECT_TRUE(takesClients(second));
}

}  // namespace
}  // namespace qztest
