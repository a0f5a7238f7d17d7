// The real KRTClient of this build tree, run as a user runs it: on a private display with a
// fresh home, through the program runner. The connect screen needs no network.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runner/ProgramRunner.h"
#include "tests/support/TestSupport.h"

namespace qztest {
namespace {

using std::chrono::milliseconds;

// The bound on an exit, against a hang; not a speed goal.
constexpr milliseconds kExitLimit(5000);
// Start-up under load (and under the sanitizers) takes a while.
constexpr milliseconds kStartLimit(30000);

// The canvas is 2048 x 1536 design points; the default window of 800 x 600 shows it whole.
constexpr double kDefaultScale = 800.0 / 2048.0;

struct Rect {
  int x = -1;
  int y = -1;
  int width = -1;
  int height = -1;
  bool operator==(const Rect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

ProgramRun client(int screenWidth = 1920, int screenHeight = 1080) {
  ProgramRun run;
  run.program = std::string(QZ_BINARY_DIR) + "/app/KRTClient";
  run.screenWidth = screenWidth;
  run.screenHeight = screenHeight;
  run.windowTitle = "KRTClient";
  return run;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A started client with its window mapped and focused.
class KRTClientTest : public ::testing::Test {
 protected:
  void startClient(ProgramRunner& runner) {
    std::string error;
    ASSERT_TRUE(runner.start(error)) << error;
    ASSERT_NE(runner.waitForWindow(kStartLimit), 0u) << readFile(runner.outputPath());
    ASSERT_TRUE(runner.focus());
  }

  static std::string dataFile(const ProgramRunner& runner, const std::string& name) {
    return runner.configHome() + "/Mardo/KRTClient/" + name;
  }

  static Rect geometry(ProgramRunner& runner) {
    Rect rect;
    std::istringstream lines(
        runner.xdotool({"getwindowgeometry", "--shell", std::to_string(runner.window())}).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name = line.substr(0, equals);
      const int value = std::atoi(line.c_str() + equals + 1);
      if (name == "X") rect.x = value;
      if (name == "Y") rect.y = value;
      if (name == "WIDTH") rect.width = value;
      if (name == "HEIGHT") rect.height = value;
    }
    return rect;
  }

  // The window at `expected` within the start-up bound (it opens at 480 x 360 and is then
  // given its rectangle).
  static void expectGeometry(ProgramRunner& runner, const Rect& expected) {
    Rect found;
    EXPECT_TRUE(waitUntil([&] { return (found = geometry(runner)) == expected; }, kStartLimit)) << found;
  }

  // "program specified minimum size: W by H" of the window's WM_NORMAL_HINTS.
  static std::string minimumSize(ProgramRunner& runner) {
    std::optional<std::string> hints = runCommand({"xprop", "-id", std::to_string(runner.window()), "WM_NORMAL_HINTS"},
                                                  runner.display().environment());
    const std::string key = "minimum size: ";
    const size_t at = hints ? hints->find(key) : std::string::npos;
    return at == std::string::npos ? "" : hints->substr(at + key.size(), hints->find('\n', at) - at - key.size());
  }

  // Ends with exit code 0 within the bound, with no sanitizer report, leaving no folder of its
  // run in its TMPDIR.
  static void expectCleanExit(ProgramRunner& runner) {
    EXPECT_EQ(runner.waitForExit(kExitLimit), std::optional<int>(0)) << readFile(runner.outputPath());
    const std::string output = readFile(runner.outputPath());
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("runtime error:"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_empty(runner.tmpDir()));
  }
};

// The pixel at a design point of the default window, counted from the top.
std::vector<int> atDesign(const Screenshot& shot, int x, int yFromTop) {
  return shot.pixel(static_cast<int>(x * kDefaultScale), static_cast<int>(yFromTop * kDefaultScale));
}

// The connect screen's pictures and texts as they show: the Connect button's picture (menu 17
// at (712, 1010), 624 x 92; bluish, disabled while the fields are empty) and the title's
// letters (light on the grey canvas, about design (930..1125, 80..115)).
bool showsPicturesAndTexts(const Screenshot& shot) {
  const std::vector<int> button = atDesign(shot, 760, 1056);
  const bool bluePicture = button[2] > button[0] + 30;
  int lightPixels = 0;
  for (int x = 900; x < 1150; x += 2) {
    for (int y = 60; y < 135; y += 2) {
      const std::vector<int> p = atDesign(shot, x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++lightPixels;
    }
  }
  return bluePicture && lightPixels > 10;
}

TEST_F(KRTClientTest, AFirstRunStartsInOrderOnAWideScreenAndEscapeEndsIt) {
  ProgramRunner runner(client());
  // The test's working folder is not the program's: resources come from the program's place.
  ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(QZ_BINARY_DIR) / "app");
  ASSERT_FALSE(std::filesystem::exists(runner.configHome() + "/Mardo"));
  startClient(runner);
  expectGeometry(runner, {0, 0, 800, 600});
  EXPECT_EQ(minimumSize(runner), "800 by 450") << "the wide form is in force";
  EXPECT_TRUE(waitUntil(
      [&] {
        std::optional<Screenshot> shot = runner.screenshot("connect-screen");
        return shot && showsPicturesAndTexts(*shot);
      },
      kStartLimit));

  // The key ends the program, and xdotool may report that as its own failure.
  runner.key({"Escape"});
  expectCleanExit(runner);

  const std::string log = readFile(dataFile(runner, "log.txt"));
  const std::vector<std::string> lines = linesOf(log);
  ASSERT_GE(lines.size(), 5u) << log;
  EXPECT_EQ(lines[0].substr(lines[0].size() - 3), " - ") << "the empty line";
  EXPECT_EQ(lines[1], "");
  EXPECT_NE(lines[2].find(" - [User] ############### Start application ###############"), std::string::npos) << log;
  size_t version = 3;
  // Between them only the errors of the services, such as the first run's failed flush.
  while (version < lines.size() && (lines[version].rfind("ERROR", 0) == 0 || lines[version].rfind("WARN", 0) == 0)) {
    ++version;
  }
  ASSERT_LT(version + 1, lines.size()) << log;
  EXPECT_NE(lines[version].find(" - [User] Version:"), std::string::npos) << log;
  const std::string deviceKey = " - [User] DeviceID:";
  const size_t device = lines[version + 1].find(deviceKey);
  ASSERT_NE(device, std::string::npos) << log;
  const std::string deviceId = lines[version + 1].substr(device + deviceKey.size(), 36);
  EXPECT_NE(log.find("[QZUI] End Application\n"), std::string::npos) << log;

  EXPECT_NE(readFile(dataFile(runner, "conf/QZConfig.ini")).find("QZ_DEVICE_ID=" + deviceId + "\n"), std::string::npos)
      << "the device id of the device line is stored";
}

TEST_F(KRTClientTest, OnAFiveByFourScreenTheMinimumIsFourByThree) {
  ProgramRunner runner(client(1280, 1024));
  startClient(runner);
  expectGeometry(runner, {0, 0, 800, 600});
  EXPECT_EQ(minimumSize(runner), "800 by 600");
  std::string error;
  ASSERT_TRUE(runner.pressCloseButton(error)) << error;
  expectCleanExit(runner);
}

TEST_F(KRTClientTest, TheCloseButtonEndsTheProgramAndTheNextStartOpensWhereItWas) {
  std::string ini;
  {
    ProgramRunner first(client());
    startClient(first);
    expectGeometry(first, {0, 0, 800, 600});
    const std::string id = std::to_string(first.window());
    ASSERT_TRUE(first.xdotool({"windowsize", id, "1000", "700"}));
    ASSERT_TRUE(first.xdotool({"windowmove", id, "120", "80"}));
    expectGeometry(first, {120, 80, 1000, 700});
    std::string error;
    ASSERT_TRUE(first.pressCloseButton(error)) << error;
    expectCleanExit(first);
    ini = readFile(dataFile(first, "conf/QZConfig.ini"));
  }
  for (const char* line : {"QZ_WINDOW_RECT_LEFT=120\n", "QZ_WINDOW_RECT_TOP=80\n", "QZ_WINDOW_RECT_RIGHT=1120\n",
                           "QZ_WINDOW_RECT_BOTTOM=780\n"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << ini;
  }

  ProgramRunner second(client());
  std::filesystem::create_directories(second.configHome() + "/Mardo/KRTClient/conf");
  writeFile(dataFile(second, "conf/QZConfig.ini"), ini);
  startClient(second);
  expectGeometry(second, {120, 80, 1000, 700});
  std::string error;
  ASSERT_TRUE(second.pressCloseButton(error)) << error;
  expectCleanExit(second);
}

}  // namespace
}  // namespace qztest
