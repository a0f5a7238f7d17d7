// The end-to-end fixture for the real KRTClient: every test in its own process and its own
// network namespace, where the board simulator (in this process) serves the session on
// 127.0.0.1:50010, the engine on 127.0.0.2:50010 and the file API on 127.0.0.1:80, the ports the
// client is built with. The client runs on a private Xvfb with a fresh home, a seeded INI and a
// pictures folder, and is driven with xdotool and the close message; the checks read the screen
// back from that X server at design-table positions, the client's log.txt and INI, and the
// simulator's record. A failed test keeps the run folder (screenshots, program output, log, INI,
// simulator.txt) in failed-runs/<Suite>.<Test> beside the test binary.
// Test thread only; every wait has a bound.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ShowAllMapping.h"
#include "tests/runner/NetworkNamespace.h"
#include "tests/runner/ProgramRunner.h"
#include "tools/board-sim/BoardSim.h"

namespace qze2e {

constexpr const char* kBoardAddress = "127.0.0.1";  // what the user types: session server and file API
constexpr const char* kEngineAddress = "127.0.0.2";
constexpr uint16_t kClientPort = 50010;  // session and engine
constexpr uint16_t kFileApiPort = 80;
constexpr const char* kPasscode = "e2e-4711";  // the passcode field takes 10 characters
constexpr const char* kWindowTitle = "KRTClient";

using Rgb = std::vector<int>;  // {r, g, b}

// The clock (CLOCK_MONOTONIC milliseconds, as ClientFixture::clockMs) of one log line; -1 when
// the line carries none.
int64_t logLineClock(const std::string& line);
// The clocks of the log lines holding `text`.
std::vector<int64_t> logClocksOf(const std::string& log, const std::string& text);
// The log from the start of the first line holding `text`; empty when no line holds it.
std::string logFromLineOf(const std::string& log, const std::string& text);

struct ClientSetup {
  // The Xvfb screen: 1920 x 1080 gives the wide form of the design tables, 1280 x 1024 the normal.
  int screenWidth = 1920;
  int screenHeight = 1080;
  // The window rectangle seeded into the INI (client area; no window manager draws a frame).
  int windowLeft = 0;
  int windowTop = 0;
  int windowWidth = 800;
  int windowHeight = 450;
  std::string storedAddress;               // QZ_SERVER_ADDRESS; empty: none
  std::vector<std::string> history;        // QZ_IP_HISTORY_1 onwards
  std::map<std::string, std::string> ini;  // further QZConfig values by key name
  // The simulator's configuration; the fixture sets the fixed addresses and ports on it. Its
  // defaults: the test passcode, the live picture with an IDR every second, the board's
  // behaviour, the file API.
  boardsim::BoardSimConfig simulator = defaultSimulator();
  // The program and what it gets; empty program: the KRTClient of this build tree.
  std::string program;
  std::vector<std::string> arguments;
  std::map<std::string, std::optional<std::string>> environment;
  std::string windowTitle = kWindowTitle;
  // Where a kept run folder goes; empty: failed-runs/<Suite>.<Test> in the working folder.
  std::string keepFolder;

  static boardsim::BoardSimConfig defaultSimulator();
};

class ClientFixture : public ::testing::Test {
 protected:
  // The offline tests set kLoopbackOnly in their constructor: the client's online check then fails.
  qztest::NamespaceNetwork network = qztest::NamespaceNetwork::kWithBridge;

  // Enters the namespace. As root a namespace that cannot be made fails the test; otherwise, where
  // user namespaces are refused, the test is skipped with the reason.
  void SetUp() override;
  // finishRun, keeping the run folder when the test failed.
  void TearDown() override;

  // The simulator, the seeded home, the display and the client, its window mapped, at the seeded
  // size (waited for with a bound, not checked) and focused.
  // Call with ASSERT_NO_FATAL_FAILURE.
  void launch(const ClientSetup& setup = ClientSetup());

  qztest::ProgramRunner& client() { return *_client; }
  boardsim::BoardSim& simulator() { return *_simulator; }
  const ClientSetup& setup() const { return _setup; }

  // The client's data folder (log.txt) and its INI file.
  std::string dataFolder() const;
  std::string iniPath() const;
  std::string logText() const;
  std::string iniText() const;
  std::optional<std::string> iniValue(const std::string& key) const;
  // Waits until log.txt holds `text` at least `count` times.
  bool waitForLog(const std::string& text, size_t count = 1,
                  std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const;
  // The part of log.txt after the first occurrence of `text` (empty when it is not there).
  std::string logAfter(const std::string& text) const;

  // The client area's size and place on the screen, read from the X server.
  struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  WindowGeometry geometry();
  // The show-all mapping of the window's current size: the connect and settings canvas, and the
  // board frame (design tag 53, wide or normal as the screen chose).
  ShowAllMapping connectCanvas();
  ShowAllMapping boardCanvas();

  // A left click at a window pixel.
  bool click(WindowPoint at);
  bool type(const std::string& text) { return _client->type(text); }
  bool key(const std::vector<std::string>& keys) { return _client->key(keys); }
  // The whole screen, saved as screenshots/<name>.png in the run folder.
  std::optional<qztest::Screenshot> screenshot(const std::string& name);
  // The colour at a window pixel of a screenshot.
  Rgb colourAt(const qztest::Screenshot& shot, WindowPoint at);
  // How many pixels of a design rectangle (through `canvas`) pass `test`.
  int countPixels(const qztest::Screenshot& shot, const ShowAllMapping& canvas, const DesignRect& rect,
                  const std::function<bool(const Rgb&)>& test);
  // Screenshots until `test` holds for the colour at `at` or `limit` passes; the last screenshot
  // is kept as <name>.png. Answers whether it held.
  bool waitForColour(const std::string& name, WindowPoint at, const std::function<bool(const Rgb&)>& test,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Starts `action` on a thread of its own and polls the X server meanwhile (a pixel at a time,
  // every few milliseconds) until each point has passed `test` once or `limit` passed: for each
  // point the milliseconds from the action's start to its first pass, -1 for one that never did.
  // Fast enough to see a 0.2 s slide go by (screenshots are not).
  std::vector<int64_t> whenPointsPass(const std::function<void()>& action, const std::vector<WindowPoint>& points,
                                      const std::function<bool(const Rgb&)>& test,
                                      std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
  // The program's visible windows (the main window first when it is among them).
  std::vector<unsigned long> visibleWindows();
  // Waits until the program shows a window beside its main one, and gives it the focus.
  unsigned long waitForDialog(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

  // The user's way to the board: a click on the address field, the address, Tab, the passcode,
  // Return; then the board screen with a live picture. Call with ASSERT_NO_FATAL_FAILURE.
  void connectToBoard(const std::string& address = kBoardAddress, const std::string& passcode = kPasscode);
  // Types into the connect screen's fields and presses Return (no wait).
  void enterAddressAndPasscode(const std::string& address, const std::string& passcode);
  // Waits until the board screen shows the board's white paper between its panels.
  bool waitForBoardScreen(std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
  // Waits until the connect screen shows: its grey canvas beside the pictures.
  bool waitForConnectScreen(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // Waits until two screenshots in a row differ in more than `pixels` pixels (the simulator's
  // liveness block moves every frame), so the picture is live, not frozen.
  bool waitForLivePicture(int pixels = 100, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // What the simulator's session server received on its `index`-th connection (request line,
  // headers and body).
  std::string sessionRequestText(size_t index = 0) const;

  // The millisecond clock the client's log lines carry (CLOCK_MONOTONIC).
  static int64_t clockMs();
  // The clock of log.txt's last line; -1 when the log is empty or its last line is cut off.
  int64_t lastLogLineClock() const;
  // When the close button was last pressed, on that clock.
  int64_t closedAtMs() const { return _closedAtMs; }

  // The close button; then the exit within `limit`, with 0, no sanitizer report, nothing of the
  // run left in its TMPDIR. Call with ASSERT_NO_FATAL_FAILURE.
  void closeAndExpectCleanExit(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // The exit code within `limit` and the same checks, for a program ended another way.
  void expectCleanExit(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

  // Writes the simulator's record into the run folder as simulator.txt, stops the client and its
  // display, keeps the run folder when `keep`, then stops the simulator. Once; TearDown calls it.
  void finishRun(bool keep);

 private:
  void seedHome();
  void writeSimulatorRecord() const;

  ClientSetup _setup;
  std::unique_ptr<boardsim::BoardSim> _simulator;
  std::unique_ptr<qztest::ProgramRunner> _client;
  bool _finished = false;
  int64_t _closedAtMs = -1;
};

// Colour tests for waitForColour and the probes.
bool near(const Rgb& colour, const Rgb& expected, int tolerance = 12);
std::string describe(const Rgb& colour);

}  // namespace qze2e
