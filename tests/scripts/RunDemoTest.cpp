// scripts/run-demo as a user without a display runs it, with this tree's programs and no
// rebuild: as root, as an ordinary user, and as an ordinary user where no namespace is made.
// Each run logs in on a private display, saves a screenshot of the board screen and ends by
// itself, leaving no process behind.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/QZWinFileDialog.h"
#include "tests/runner/ChildProcess.h"
#include "tests/runner/NetworkNamespace.h"
#include "tests/support/TestSupport.h"

namespace qztest {
namespace {

// The bound on a whole run (build tree as it is; sanitizer builds start slowly).
constexpr std::chrono::milliseconds kRunLimit(240000);

struct DemoRun {
  std::optional<int> exitCode;
  std::string output;
  std::optional<bool> clientFindsItself;  // empty: the client was never seen running
};

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class RunDemoTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = demoRoot.path() + "/demo"; }

  // run-demo without a display, its output (standard output and error) in the demo root.
  DemoRun runDemo(bool asNobody, bool noNamespace) {
    std::vector<std::string> command;
    if (asNobody) command = {"runuser", "-u", "nobody", "--"};
    command.insert(command.end(), {"/bin/sh", "-c",
                                   shellQuoted(std::string(QZ_SOURCE_DIR) + "/scripts/run-demo") + " >" +
                                       shellQuoted(outputPath()) + " 2>&1"});
    std::map<std::string, std::optional<std::string>> changes = {
        {"DISPLAY", std::nullopt},  {"WAYLAND_DISPLAY", std::nullopt},
        {"QZ_DEMO_NO_BUILD", "1"},  {"QZ_BUILD_DIR", QZ_BINARY_DIR},
        {"QZ_DEMO_FOLDER", folder}, {"QZ_DEMO_NO_NAMESPACE", noNamespace ? "1" : ""},
    };
    ChildProcess demo;
    std::string error;
    DemoRun run;
    if (!demo.start(command, environmentWith(changes), -1, -1, error)) {
      ADD_FAILURE() << error;
      return run;
    }
    std::atomic<bool> ended{false};
    std::thread watcher([&] {
      while (!ended.load() && !run.clientFindsItself) {
        run.clientFindsItself = clientFindsItself();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    run.exitCode = demo.waitForExit(kRunLimit);
    ended.store(true);
    watcher.join();
    demo.stop();
    run.output = readFile(outputPath());
    return run;
  }

  std::string outputPath() const { return demoRoot.path() + "/run-demo.out"; }

  // Hands the demo root to nobody, who writes the demo folder in it.
  bool giveToNobody() {
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr && chown(demoRoot.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  }

  // Why nobody cannot run this tree's programs, or empty when it can.
  static std::string whyNobodyCannotRun() {
    for (const char* program : {"/app/KRTClient", "/tools/board-sim/board-sim", "/tools/window-close/window-close",
                                "/tools/sample-pdf/sample-pdf"}) {
      const std::string path = std::string(QZ_BINARY_DIR) + program;
      if (!runCommand({"runuser", "-u", "nobody", "--", "test", "-x", path}, environmentWith({}))) {
        return "nobody cannot run " + path + " (the build tree is not readable to that user)";
      }
    }
    const std::string script = std::string(QZ_SOURCE_DIR) + "/scripts/run-demo";
    if (!runCommand({"runuser", "-u", "nobody", "--", "test", "-r", script}, environmentWith({}))) {
      return "nobody cannot read " + script;
    }
    return "";
  }

  // The run ended by itself with 0, the screenshot it names shows the board's picture, and no
  // process of the run is left. The client found itself by its own pid in the /proc it sees (what
  // a sanitizer's leak check at its exit relies on).
  void expectBoardScreenShown(const DemoRun& run) {
    EXPECT_EQ(run.exitCode, std::optional<int>(0)) << run.output;
    EXPECT_EQ(run.clientFindsItself, std::optional<bool>(true));
    const std::string shot = folder + "/board-screen.png";
    EXPECT_NE(run.output.find("screenshot of the board screen: " + shot), std::string::npos) << run.output;
    expectBoardPicture(shot);
    EXPECT_EQ(processesOfTheRun(), std::vector<std::string>{});
    const std::string client = readFile(folder + "/client.log");
    EXPECT_EQ(client.find("Sanitizer"), std::string::npos) << client;
    EXPECT_EQ(client.find("runtime error:"), std::string::npos) << client;
  }

  // The board's white paper over the middle of the 800 x 600 window at the screen's top left:
  // neither the connect screen's grey nor the black of a board screen without video.
  static void expectBoardPicture(const std::string& shot) {
    std::optional<std::string> rgb =
        runCommand({"convert", shot, "-crop", "800x600+0+0", "-depth", "8", "rgb:-"}, environmentWith({}));
    ASSERT_TRUE(rgb && rgb->size() == 800u * 600u * 3u) << shot;
    for (auto [x, y] : {std::pair{400, 300}, std::pair{200, 250}, std::pair{600, 350}}) {
      const size_t at = (static_cast<size_t>(y) * 800 + x) * 3;
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(static_cast<unsigned char>((*rgb)[at + channel]), 220) << "at " << x << "," << y << " in " << shot;
      }
    }
  }

  // Processes whose environment names this run's demo folder (client, simulator, display): the
  // machine's pid and the command line of each.
  std::vector<std::string> processesOfTheRun() const {
    std::vector<std::string> found;
    const std::string marker = "QZ_DEMO_FOLDER=" + folder;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream environ(entry.path() / "environ", std::ios::binary);
      std::string variable;
      while (std::getline(environ, variable, '\0')) {
        if (variable == marker) found.push_back(name + " " + readFile(entry.path() / "cmdline"));
      }
    }
    return found;
  }

  // Whether the run's client, looked up by its pid in its own namespace under the /proc it sees,
  // is itself; empty while it does not run. A pid namespace sharing the machine's /proc shows
  // another process of that number there, or none.
  std::optional<bool> clientFindsItself() const {
    const std::string program = std::string(QZ_BINARY_DIR) + "/app/KRTClient";
    for (const std::string& process : processesOfTheRun()) {
      const size_t space = process.find(' ');
      if (process.compare(space + 1, program.size() + 1, program + '\0') != 0) continue;
      const std::string proc = "/proc/" + process.substr(0, space);
      std::istringstream status(readFile(proc + "/status"));
      std::string ownPid;
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("NSpid:", 0) == 0) ownPid = line.substr(line.find_last_of(" \t") + 1);
      }
      const std::string commandLine = readFile(proc + "/cmdline");
      const std::string seen = readFile(proc + "/root/proc/" + ownPid + "/cmdline");
      if (ownPid.empty() || commandLine.empty() || readFile(proc + "/cmdline") != commandLine) continue;
      return seen == commandLine;
    }
    return std::nullopt;
  }

  TempDir demoRoot;
  std::string folder;
};

TEST_F(RunDemoTest, AsRootInItsOwnNamespace) {
  if (geteuid() != 0) GTEST_SKIP() << "not root";
  const DemoRun run = runDemo(false, false);
  expectBoardScreenShown(run);
  EXPECT_EQ(run.output.find("file sending is off"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("machine's own loopback"), std::string::npos) << run.output;

  // The open-file dialog, under the environment the demo gave the client, starts in the
  // sample folder, which holds the two pictures and a document qpdf accepts.
  std::istringstream variables(readFile(folder + "/client.env"));
  for (std::string line; std::getline(variables, line);) {
    const size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
  }
  const std::string pictures = qzwin::QZWinFileDialog::picturesFolder();
  EXPECT_EQ(pictures, folder + "/home/Pictures");
  for (const char* name : {"sample-1.png", "sample-2.png", "sample.pdf"}) {
    EXPECT_TRUE(fileExists(pictures + "/" + name)) << name;
  }
  EXPECT_TRUE(runCommand({"qpdf", "--check", pictures + "/sample.pdf"}, environmentWith({})));
}

TEST_F(RunDemoTest, AsAnOrdinaryUserInAUserNamespace) {
  if (geteuid() != 0) GTEST_SKIP() << "runuser needs root";
  const std::string why = whyNobodyCannotRun();
  if (!why.empty()) {
    std::printf("RunDemoTest: not run as nobody: %s\n", why.c_str());
    return;
  }
  ASSERT_TRUE(giveToNobody());
  const DemoRun run = runDemo(true, false);
  expectBoardScreenShown(run);
  EXPECT_EQ(run.output.find("file sending is off"), std::string::npos) << run.output;
}

// Where run-demo makes no namespace it uses the loopback it finds: here the test's own
// namespace, so nothing of the machine's ports is taken. Port 80 is refused to nobody.
TEST_F(RunDemoTest, AsAnOrdinaryUserWithoutANamespaceFileSendingIsOff) {
  if (geteuid() != 0) GTEST_SKIP() << "runuser needs root";
  std::string reason;
  ASSERT_TRUE(enterNetworkNamespace(NamespaceNetwork::kWithBridge, reason)) << reason;
  const std::string why = whyNobodyCannotRun();
  if (!why.empty()) {
    std::printf("RunDemoTest: not run as nobody: %s\n", why.c_str());
    return;
  }
  ASSERT_TRUE(giveToNobody());
  const DemoRun run = runDemo(true, true);
  expectBoardScreenShown(run);
  EXPECT_NE(run.output.find("file sending is off: port 80 cannot be bound here"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace qztest
