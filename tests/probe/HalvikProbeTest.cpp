// Runs the Halvik program against real X servers: the test run's display (Xvfb with Mesa),
// none at all, and an X server of its own without GLX.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "probe/HalvikProbe.h"
#include "probe/HalvikRegistryKey.h"
#include "tests/runner/PrivateDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

// Waits for `pid` up to `limit`; kills it when it does not end. The exit code, -1 for none.
int waitForExit(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  pid_t ended = 0;
  qztest::waitUntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; }, limit);
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return (ended == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

void applyEnvironment(const Environment& changes) {
  for (const auto& [name, value] : changes) {
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
}

int runHalvik(const Environment& changes) {
  const pid_t pid = fork();
  if (pid == 0) {
    applyEnvironment(changes);
    execl(HALVIK_PROGRAM, "Halvik", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid < 0 ? -1 : waitForExit(pid, std::chrono::seconds(30));
}

// The version number part of what Mesa's own tool reports for a compatibility context.
std::string glxinfoVersionNumber() {
  FILE* out = popen("glxinfo -B 2>/dev/null", "r");
  if (out == nullptr) return std::string();
  const std::string prefix = "OpenGL version string: ";
  std::string version;
  char line[512];
  while (fgets(line, sizeof line, out) != nullptr) {
    const std::string text(line);
    if (text.rfind(prefix, 0) == 0) version = text.substr(prefix.size(), text.find(' ', prefix.size()) - prefix.size());
  }
  pclose(out);
  return version;
}

class HalvikProbeTest : public ::testing::Test {
 protected:
  std::string hive() const { return dataFolder_.path() + "/Mardo/registry/HKEY_CURRENT_USER"; }

  void seedStaleRecord() {
    HalvikRegistryKey key;
    ASSERT_TRUE(key.create(hive(), HalvikProbe::kRecordKey));
    ASSERT_TRUE(key.setDword("Install", 1));
    ASSERT_TRUE(key.setString("Version", "9.9.9"));
  }

  // Install: absent when null. Version: its exact bytes.
  void expectRecord(std::optional<uint32_t> install, const std::string& version) {
    HalvikRegistryKey key;
    ASSERT_TRUE(key.create(hive(), HalvikProbe::kRecordKey));
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (install) {
      ASSERT_TRUE(key.queryValue("Install", type, data));
      EXPECT_EQ(type, HALVIK_REG_DWORD);
      const uint32_t v = *install;
      EXPECT_EQ(data, (std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}));
    } else {
      EXPECT_FALSE(key.queryValue("Install", type, data));
    }
    ASSERT_TRUE(key.queryValue("Version", type, data));
    EXPECT_EQ(type, HALVIK_REG_SZ);
    EXPECT_EQ(std::string(data.begin(), data.end()), version);
    EXPECT_EQ(data.size(), version.size());
  }

  int runWith(std::optional<std::string> display) {
    return runHalvik({{"XDG_CONFIG_HOME", dataFolder_.path()}, {"DISPLAY", display}});
  }

  // Mesa's GLX driver leaks a small block in a module it unloads again at XCloseDisplay, so the
  // leak checker can neither name nor suppress it: runs that load the real driver go without it.
  int runOnTheGlDriver(const std::string& display) {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck = std::string(options ? options : "") + ":detect_leaks=0";
    return runHalvik(
        {{"XDG_CONFIG_HOME", dataFolder_.path()}, {"DISPLAY", display}, {"ASAN_OPTIONS", withoutLeakCheck}});
  }

  qztest::TempDir dataFolder_;
};

}  // namespace

TEST_F(HalvikProbeTest, OnMesaRecordsOpenGl2AndTheVersionNumber) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr) << "the tests run under a virtual display";
  const std::string expected = glxinfoVersionNumber();
  ASSERT_FALSE(expected.empty());

  EXPECT_EQ(runOnTheGlDriver(display), 0);
  expectRecord(1, expected);
}

TEST_F(HalvikProbeTest, WithoutADisplayEndsWith1AndLeavesThePessimisticRecord) {
  seedStaleRecord();
  EXPECT_EQ(runWith(std::nullopt), 1);
  expectRecord(std::nullopt, "undefined");
}

TEST_F(HalvikProbeTest, OnAnXServerWithoutGlxEndsWith0AndLeavesThePessimisticRecord) {
  qztest::TempDir logs;
  qztest::PrivateDisplay server;
  std::string error;
  ASSERT_TRUE(server.start(64, 64, logs.file("xvfb.log"), error, std::chrono::seconds(30), {"-extension", "GLX"}))
      << error;
  seedStaleRecord();
  EXPECT_EQ(runWith(server.name()), 0);
  expectRecord(std::nullopt, "undefined");
}

TEST_F(HalvikProbeTest, WithAnUnwritableRegistryStillProbesAndKeepsNoRecord) {
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  qztest::writeFile(dataFolder_.file("Mardo"), "a file where the registry's parent would be");

  EXPECT_EQ(runOnTheGlDriver(display), 0);
  EXPECT_EQ(qztest::readFile(dataFolder_.file("Mardo")), "a file where the registry's parent would be");
}
