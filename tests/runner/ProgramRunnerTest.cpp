/*
 * Runs ProgramRunner against runner-test-window, a small GTK program that leaves evidence of what
 * reached it. A test describes the run with testWindow, calls start and then waitForWindow, and
 * only after that sends input or reads results. What the program saw comes back through files in
 * the runner's home folder, the colour of its window and its exit code: 7 for the close button, 2
 * for bad arguments. The tests that look at cleanup note pids and folder names while the run is
 * alive and check them once it has ended.
 */
#include "tests/runner/ProgramRunner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/runner/NetworkNamespace.h"
#include "tests/support/TestSupport.h"

namespace qztest {
namespace {

// The same string is the program's built-in title. testWindow passes no --title, so the two have
// to change together.
const std::string kTitle = "RunnerTestWindow";

// The 640 x 480 screen is larger than the 320 x 240 window the program asks for, so the window's
// place on the screen has to be looked up before pixels are compared.
ProgramRun testWindow(std::vector<std::string> arguments = {}) {
  ProgramRun run;
  run.program = std::string(QZ_BINARY_DIR) + "/tests/runner/runner-test-window";
  run.arguments = std::move(arguments);
  run.screenWidth = 640;
  run.screenHeight = 480;
  run.windowTitle = kTitle;
  return run;
}

// Signal 0 delivers nothing and only checks that the process exists. The errno test matters
// because kill also fails with EPERM for a live process of another user. A zombie still counts as
// existing, so this turns true only after the process has been reaped.
bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The window's top-left corner on the screen (xdotool's X and Y).
std::pair<int, int> windowOrigin(ProgramRunner& runner) {
  // If xdotool gives no output the stream is empty, the loop does not run and the result is {-1,
  // -1}.
  std::istringstream lines(
      runner.xdotool({"getwindowgeometry", "--shell", std::to_string(runner.window())}).value_or(""));
  int x = -1;
  int y = -1;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 matches only at the start of the line, so "X=160" sets x to 160 and a
    // line with "X=" further in is passed over.
    if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
    if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
  }
  return {x, y};
}

// Unset and empty both give "", so the result can be joined into a string without a null check.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(ProgramRunnerTest, StartsOnItsOwnDisplayWithAFreshHomeAndTheSanitizerOptions) {
  // Under the sanitizer stage these are set already and must reach the program as they are.
  setenv("ASAN_OPTIONS", "allocator_may_return_null=0", 0);
  setenv("UBSAN_OPTIONS", "print_stacktrace=1", 0);
  ProgramRunner runner(testWindow());
  std::string error;
  ASSERT_TRUE(runner.start(error)) << error;
  ASSERT_NE(runner.waitForWindow(), 0u);
  EXPECT_NE(runner.display().name(), environmentValue("DISPLAY"));
  EXPECT_EQ(runner.xdotool({"getdisplaygeometry"}), "640 480\n");
  // Follows the order in which the program's writeReport lists the variables. One that did not
  // reach the program would appear there as "NAME unset" and break the match.
  const std::string expected = "HOME=" + runner.home() + "\nXDG_CONFIG_HOME=" + runner.configHome() +
                               "\nTMPDIR=" + runner.tmpDir() + "\nDISPLAY=" + runner.display().name() +
                               "\nASAN_OPTIONS=" + environmentValue("ASAN_OPTIONS") +
                               "\nUBSAN_OPTIONS=" + environmentValue("UBSAN_OPTIONS") + "\nGSETTINGS_BACKEND=memory\n";
  // No polling is needed: the program writes the report before it shows its window. It opens the
  // file for appending, so an exact match also shows that the home folder held no earlier report.
  EXPECT_EQ(readFile(runner.home() + "/report.txt"), expected);
}

TEST(ProgramRunnerTest, ClicksKeysAndTheCloseButtonReachTheWindow) {
  ProgramRunner runner(testWindow());
  std::string error;
  ASSERT_TRUE(runner.start(error)) << error;
  ASSERT_NE(runner.waitForWindow(), 0u);
  ASSERT_TRUE(runner.focus());
  // Screenshot pixels are counted from the screen's corner and clicks from the window's. With an
  // origin of (10, 20), the click at (160, 120) is the pixel at (170, 140).
  const auto [x, y] = windowOrigin(runner);
  // The names x and y are structured bindings, which a lambda cannot portably capture before
  // C++20, hence the copies made in the capture list.
  auto centre = [&, x = x, y = y] {
    std::optional<Screenshot> shot = runner.screenshot("window");
    // A failed screenshot gives an empty vector. It equals neither colour, so the surrounding
    // waitUntil simply tries again.
    return shot ? shot->pixel(x + 160, y + 120) : std::vector<int>{};
  };
  // A window can be found before its first paint, so the red is waited for. Seeing it first also
  // proves that the later green comes from the click.
  EXPECT_TRUE(waitUntil([&] { return centre() == std::vector<int>{255, 0, 0}; })) << "red before the click";
  ASSERT_TRUE(runner.click(160, 120));
  EXPECT_TRUE(waitUntil([&] { return centre() == std::vector<int>{0, 255, 0}; })) << "green after it";
  ASSERT_TRUE(runner.type("hi"));
  ASSERT_TRUE(runner.key({"Tab", "x"}));
  // The program appends one entry per key: printable characters as they are, others by name in
  // angle brackets. "hi", Tab and x therefore give "hi<Tab>x", which also checks their order.
  EXPECT_TRUE(waitUntil([&] { return readFile(runner.home() + "/keys.txt") == "hi<Tab>x"; }))
      << readFile(runner.home() + "/keys.txt");
  ASSERT_TRUE(runner.pressCloseButton(error)) << error;
  EXPECT_EQ(runner.waitForExit(), 7);
}

TEST(ProgramRunnerTest, AProgramThatStaysIsStoppedByItsPidWithItsDisplay) {
  ProgramRunner runner(testWindow({"--ignore-close"}));
  std::string error;
  ASSERT_TRUE(runner.start(error)) << error;
  ASSERT_NE(runner.waitForWindow(), 0u);
  ASSERT_TRUE(runner.pressCloseButton(error)) << error;
  // An empty result means the program was still running after 300 ms. With --ignore-close its
  // delete handler returns TRUE, which makes GTK keep the window.
  EXPECT_EQ(runner.waitForExit(std::chrono::milliseconds(300)), std::nullopt);
  // Taken before finish, because the checks below need them after the run is over.
  const pid_t program = runner.programPid();
  const pid_t display = runner.display().pid();
  const std::string folder = runner.folder();
  runner.finish(false);
  EXPECT_TRUE(gone(program));
  EXPECT_TRUE(gone(display));
  EXPECT_FALSE(fileExists(folder));
}

// A test process that ctest kills on its time-out runs no destructor: its display and program die
// with it. This process takes in the orphans (a subreaper) to see how they ended.
TEST(ProgramRunnerTest, ATestKilledOnItsTimeOutTakesItsDisplayAndProgramAlong) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  TempDir runs;  // the killed test leaves its run folder here
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t test = fork();
  if (test == 0) {
    close(ends[0]);
    setenv("TMPDIR", runs.path().c_str(), 1);
    ProgramRunner runner(testWindow());
    std::string error;
    // The pids stay -1 if the start fails and are written all the same, so the parent's read
    // returns and its assertions report the failure.
    pid_t pids[2] = {-1, -1};
    if (runner.start(error) && runner.waitForWindow() != 0) {
      pids[0] = runner.display().pid();
      pids[1] = runner.programPid();
    }
    (void)!write(ends[1], pids, sizeof pids);
    // Keeps the runner alive until the SIGKILL. Leaving this block would run its destructor, and
    // the forked copy would go on into the rest of the test.
    pause();
    _exit(0);
  }
  // Were this write end left open, the read below could never see end of file if the child died
  // before writing.
  close(ends[1]);
  pid_t pids[2] = {-1, -1};
  // Two pids are far below PIPE_BUF, so the child's write is atomic and one read gets both.
  ASSERT_EQ(read(ends[0], pids, sizeof pids), static_cast<ssize_t>(sizeof pids));
  close(ends[0]);
  ASSERT_GT(pids[0], 0) << "no display or window";
  ASSERT_GT(pids[1], 0);
  kill(test, SIGKILL);
  // Once the killed test has been reaped, its children have passed to this process, and only then
  // can waitpid collect them.
  ASSERT_EQ(waitpid(test, nullptr, 0), test);
  for (pid_t orphan : pids) {
    int status = 0;
    ASSERT_TRUE(waitUntil([&] { return waitpid(orphan, &status, WNOHANG) == orphan; })) << orphan << " lives on";
    // An orphan that ended by itself, with an exit code, fails here: both must have been killed by
    // the signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << orphan;
  }
}

TEST(ProgramRunnerTest, AFailedRunKeepsTheProgramsOutputDataAndScreenshots) {
  TempDir keep;
  ProgramRun run = testWindow();
  // Only a path inside the temporary folder; nothing has been created there yet. The TempDir
  // removes whatever is kept when the test ends.
  run.keepFolder = keep.file("kept");
  ProgramRunner runner(run);
  std::string error;
  ASSERT_TRUE(runner.start(error)) << error;
  ASSERT_NE(runner.waitForWindow(), 0u);
  ASSERT_TRUE(runner.screenshot("at-failure").has_value());
  const std::string folder = runner.folder();
  runner.finish(true);
  // The program flushes this line to standard output just after showing its window, so finding it
  // proves that the output was captured and kept.
  EXPECT_NE(readFile(run.keepFolder + "/program.log").find("runner-test-window: shown"), std::string::npos);
  EXPECT_TRUE(fileExists(run.keepFolder + "/home/report.txt"));
  EXPECT_TRUE(fileExists(run.keepFolder + "/screenshots/at-failure.png"));
  EXPECT_FALSE(fileExists(folder));
}

// As the end-to-end suites run: the test process enters its namespace before any thread starts,
// and the display and the program live in it.
TEST(ProgramRunnerTest, WorksInsideAPrivateNetworkNamespace) {
  std::string error;
  ASSERT_TRUE(enterNetworkNamespace(NamespaceNetwork::kWithBridge, error)) << error;
  ProgramRunner runner(testWindow());
  ASSERT_TRUE(runner.start(error)) << error;
  ASSERT_NE(runner.waitForWindow(), 0u);
  ASSERT_TRUE(runner.pressCloseButton(error)) << error;
  EXPECT_EQ(runner.waitForExit(), 7);
}

TEST(ProgramRunnerTest, AProgramThatEndsEarlyOrCannotStartIsReported) {
  // The program rejects the unknown option with exit code 2 before it opens a display. The start
  // itself succeeds, and the early end shows up as window 0.
  ProgramRunner early(testWindow({"--no-such-option"}));
  std::string error;
  ASSERT_TRUE(early.start(error)) << error;
  EXPECT_EQ(early.waitForWindow(), 0u);
  EXPECT_EQ(early.waitForExit(), 2);

  ProgramRun missing = testWindow();
  // The suffix makes a path that does not exist, so this time start itself has to fail and name
  // the program in its error.
  missing.program += "-missing";
  ProgramRunner never(missing);
  EXPECT_FALSE(never.start(error));
  EXPECT_NE(error.find(missing.program), std::string::npos) << error;
}

}  // namespace
}  // namespace qztest
