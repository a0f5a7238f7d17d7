/*
 * Runs the real client against an in-process board simulator and gives the tests their ways to
 * drive and observe it. launch must come first: it creates _simulator and _client, which nearly
 * all the other methods use without a null check. Input goes out through xdotool, and results come
 * back as screen pixels, the client's log and INI, and the simulator's records. Window positions
 * are worked out from geometry() at the time of the call, so a result holds only while the window
 * stays put. finishRun ends it all, in an order that lets the simulator's record reach the run
 * folder first.
 */
#include "tests/e2e/ClientFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "platform/os/OsIniFile.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {

namespace {

constexpr const char* kIniSection = "QZConfig";
constexpr int kBoardFrameTag = 53;
constexpr float kConnectCanvasWidth = 2048.0f;
constexpr float kConnectCanvasHeight = 1536.0f;

// The screen the design tables choose their form for: the private display's.
class FixedScreen : public qz_client_ui::QZUIScreenMetrics {
 public:
  int getScreenWidth() override { return width; }
  int getScreenHeight() override { return height; }
  int width = 0;
  int height = 0;
};

// Counts without overlap, since each search starts behind the last hit: "aa" in "aaaa" gives 2.
// The part must not be empty, because the search moves on by its length.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Keys count from 1 while the vector counts from 0: index 0 gives QZ_IP_HISTORY_1.
std::string historyKey(size_t index) { return "QZ_IP_HISTORY_" + std::to_string(index + 1); }

}  // namespace

boardsim::BoardSimConfig ClientSetup::defaultSimulator() {
  boardsim::BoardSimConfig config;
  config.passcode = kPasscode;
  config.runSeconds = 0;
  config.livePicture.enabled = true;
  // An IDR every second, as boards send them: a frame the client drops as late (a loaded machine,
  // the sanitizer builds) makes it wait for the next IDR, and the picture stands still until then.
  config.livePicture.idrIntervalFrames = 30;
  config.board.enabled = true;
  config.fileApi.enabled = true;
  return config;
}

// Each channel is compared by itself and the tolerance is inclusive: at 12, a red of 243 is near
// 255 and 242 is not. A colour without exactly three channels is near nothing, so a missing pixel
// counts as no match.
bool near(const Rgb& colour, const Rgb& expected, int tolerance) {
  if (colour.size() != 3 || expected.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (std::abs(colour[i] - expected[i]) > tolerance) return false;
  }
  return true;
}

std::string describe(const Rgb& colour) {
  if (colour.size() != 3) return "(no colour)";
  return "(" + std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " + std::to_string(colour[2]) + ")";
}

// Reads the number behind the first " (" in the line: "opened (1234)" gives 1234. Where no digits
// follow that bracket atoll gives 0, so -1 means only that there is no such bracket.
int64_t logLineClock(const std::string& line) {
  const size_t open = line.find(" (");
  return open == std::string::npos ? -1 : std::atoll(line.c_str() + open + 2);
}

std::vector<int64_t> logClocksOf(const std::string& log, const std::string& text) {
  std::vector<int64_t> clocks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const int64_t clock = line.find(text) == std::string::npos ? -1 : logLineClock(line);
    if (clock >= 0) clocks.push_back(clock);
  }
  return clocks;
}

// Steps back from the hit to the line break before it. With the log "a\nbc\n" and the text "c" the
// hit is at 3, the break at 1, and the result is "bc\n".
std::string logFromLineOf(const std::string& log, const std::string& text) {
  const size_t at = log.find(text);
  if (at == std::string::npos) return std::string();
  const size_t lineStart = log.rfind('\n', at);
  return log.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
}

void ClientFixture::SetUp() {
  std::string reason;
  if (qztest::enterNetworkNamespace(network, reason)) return;
  // FAIL returns from SetUp, so the skip below is reached only by an unprivileged run.
  if (geteuid() == 0) FAIL() << "no network namespace: " << reason;
  GTEST_SKIP() << "no network namespace for an unprivileged run: " << reason;
}

void ClientFixture::TearDown() { finishRun(HasFailure()); }

// The flag makes the first call count: a test may end the run early with its own choice of keep,
// and TearDown's call then does nothing. _client is null when the test was skipped or launch
// stopped before creating it.
void ClientFixture::finishRun(bool keep) {
  if (_finished) return;
  _finished = true;
  if (_client) {
    // Written before finish, which settles what becomes of the run folder. The simulator is
    // stopped last, so the client keeps its peer until it has ended.
    writeSimulatorRecord();
    _client->finish(keep);
  }
  if (_simulator) _simulator->stop();
}

void ClientFixture::launch(const ClientSetup& setup) {
  // Kept as a member because seedHome and the wait for the window size read it later.
  _setup = setup;
  // Static because setInstance receives its address, which must stay valid after launch returns.
  // It is set before the first getInstance below, as the tables choose their form from the screen
  // they find then.
  static FixedScreen screen;
  screen.width = setup.screenWidth;
  screen.height = setup.screenHeight;
  qz_client_ui::QZUIScreenMetrics::setInstance(&screen);
  qz_client_ui::QZUIDesignParam::getInstance();
  // 1080 / 1920 is 0.5625, so wide and a minimum height of 450; 1024 / 1280 is 0.8, so normal and
  // 600. Without the casts both divisions would give 0.
  const bool wide = static_cast<float>(setup.screenHeight) / static_cast<float>(setup.screenWidth) < 0.71f;
  ASSERT_EQ(qz_client_ui::QZUI_MIN_WINDOW_HEIGHT, wide ? 450 : 600)
      << "the design tables took their form from another screen: run one test a process";

  // A copy, so the fixed addresses and ports replace whatever the setup holds and _setup stays as
  // the test gave it.
  boardsim::BoardSimConfig config = setup.simulator;
  config.serverAddress = kBoardAddress;
  config.serverPort = kClientPort;
  config.engineAddress = kEngineAddress;
  config.enginePort = kClientPort;
  config.fileApi.address = kBoardAddress;
  config.fileApi.port = kFileApiPort;
  _simulator = std::make_unique<boardsim::BoardSim>(config);
  std::string error;
  // Started before the client, so the services are there when the client first looks for them.
  ASSERT_TRUE(_simulator->start(error)) << error;

  qztest::ProgramRun run;
  run.program = setup.program.empty() ? std::string(QZ_BINARY_DIR) + "/app/KRTClient" : setup.program;
  run.arguments = setup.arguments;
  run.screenWidth = setup.screenWidth;
  run.screenHeight = setup.screenHeight;
  run.environment = setup.environment;
  run.windowTitle = setup.windowTitle;
  run.keepFolder = setup.keepFolder;
  _client = std::make_unique<qztest::ProgramRunner>(run);
  // Needs _client for the paths and must run before start, so that the client finds the seeded
  // INI. An ASSERT inside seedHome leaves only seedHome; the macro here makes launch stop too.
  ASSERT_NO_FATAL_FAILURE(seedHome());
  ASSERT_TRUE(_client->start(error)) << error;
  ASSERT_NE(_client->waitForWindow(std::chrono::seconds(30)), 0u) << "no window; the program said:\n"
                                                                  << qztest::readFile(_client->outputPath());
  // The window opens at its first size and then takes the seeded rectangle.
  qztest::waitUntil(
      [this] {
        const WindowGeometry shape = geometry();
        return shape.width == _setup.windowWidth && shape.height == _setup.windowHeight;
      },
      std::chrono::seconds(10));
  ASSERT_TRUE(_client->focus());
}

void ClientFixture::seedHome() {
  std::filesystem::create_directories(std::filesystem::path(iniPath()).parent_path());
  qzos::IniFile ini = qzos::IniFile::parse("");
  ini.set(kIniSection, "QZ_WINDOW_RECT_LEFT", std::to_string(_setup.windowLeft));
  ini.set(kIniSection, "QZ_WINDOW_RECT_TOP", std::to_string(_setup.windowTop));
  // The INI holds edges, not sizes: left 100 and width 800 give a right edge of 900.
  ini.set(kIniSection, "QZ_WINDOW_RECT_RIGHT", std::to_string(_setup.windowLeft + _setup.windowWidth));
  ini.set(kIniSection, "QZ_WINDOW_RECT_BOTTOM", std::to_string(_setup.windowTop + _setup.windowHeight));
  // An empty address leaves the key out altogether instead of storing an empty value.
  if (!_setup.storedAddress.empty()) ini.set(kIniSection, "QZ_SERVER_ADDRESS", _setup.storedAddress);
  for (size_t i = 0; i < _setup.history.size(); ++i) ini.set(kIniSection, historyKey(i), _setup.history[i]);
  for (const auto& [key, value] : _setup.ini) ini.set(kIniSection, key, value);
  ASSERT_TRUE(ini.save(iniPath()));

  const std::string pictures = _client->home() + "/Pictures";
  std::filesystem::create_directories(pictures);
  // $HOME goes into the file as text and is resolved by whoever reads it, so the pictures folder
  // follows the home the client is given.
  qztest::writeFile(_client->configHome() + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
}

std::string ClientFixture::dataFolder() const { return _client->configHome() + "/Mardo/KRTClient"; }

std::string ClientFixture::iniPath() const { return dataFolder() + "/conf/QZConfig.ini"; }

std::string ClientFixture::logText() const { return qztest::readFile(dataFolder() + "/log.txt"); }

std::string ClientFixture::iniText() const { return qztest::readFile(iniPath()); }

std::optional<std::string> ClientFixture::iniValue(const std::string& key) const {
  std::optional<qzos::IniFile> ini = qzos::IniFile::read(iniPath());
  if (!ini) return std::nullopt;
  return ini->get(kIniSection, key);
}

// Counts from the start of the log on each poll, so earlier lines count too: to wait for a second
// occurrence pass 2, not 1.
bool ClientFixture::waitForLog(const std::string& text, size_t count, std::chrono::milliseconds limit) const {
  return qztest::waitUntil([&] { return occurrences(logText(), text) >= count; }, limit);
}

// Starts right behind the text, in the middle of its line, whereas logFromLineOf keeps the whole
// line.
std::string ClientFixture::logAfter(const std::string& text) const {
  const std::string log = logText();
  const size_t at = log.find(text);
  return at == std::string::npos ? std::string() : log.substr(at + text.size());
}

// Parses the NAME=value lines xdotool prints and ignores other names. When the call fails there
// are no lines and all four values stay 0.
ClientFixture::WindowGeometry ClientFixture::geometry() {
  WindowGeometry shape;
  std::istringstream lines(
      _client->xdotool({"getwindowgeometry", "--shell", std::to_string(_client->window())}).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") shape.x = value;
    if (name == "Y") shape.y = value;
    if (name == "WIDTH") shape.width = value;
    if (name == "HEIGHT") shape.height = value;
  }
  return shape;
}

ShowAllMapping ClientFixture::connectCanvas() {
  const WindowGeometry shape = geometry();
  return ShowAllMapping(shape.width, shape.height, kConnectCanvasWidth, kConnectCanvasHeight);
}

ShowAllMapping ClientFixture::boardCanvas() {
  const WindowGeometry shape = geometry();
  // The tables are those of this process, which launch set to the client's screen size; both sides
  // therefore use the same form of the frame.
  const auto* frame = qz_client_ui::QZUIDesignParam::getInstance()->getColorFrameParam(kBoardFrameTag);
  return ShowAllMapping(shape.width, shape.height, frame->size.width, frame->size.height);
}

bool ClientFixture::click(WindowPoint at) { return _client->click(at.x, at.y); }

std::optional<qztest::Screenshot> ClientFixture::screenshot(const std::string& name) {
  return _client->screenshot(name);
}

Rgb ClientFixture::colourAt(const qztest::Screenshot& shot, WindowPoint at) {
  const WindowGeometry shape = geometry();
  // Screenshots cover the whole screen, so the window's place is added: point (10, 20) in a window
  // at (100, 50) is pixel (110, 70). The place is read now, not when the shot was taken, so the
  // window must not move in between.
  return shot.pixel(shape.x + at.x, shape.y + at.y);
}

int ClientFixture::countPixels(const qztest::Screenshot& shot, const ShowAllMapping& canvas, const DesignRect& rect,
                               const std::function<bool(const Rgb&)>& test) {
  const WindowGeometry shape = geometry();
  const WindowPoint from = canvas.toWindow(rect.x, rect.y);
  const WindowPoint to = canvas.toWindow(rect.x + rect.width, rect.y + rect.height);
  int count = 0;
  // The far edges are excluded, so rectangles that share an edge do not count a pixel twice and an
  // empty one gives 0.
  for (int y = from.y; y < to.y; ++y) {
    for (int x = from.x; x < to.x; ++x) {
      if (test(shot.pixel(shape.x + x, shape.y + y))) ++count;
    }
  }
  return count;
}

bool ClientFixture::waitForColour(const std::string& name, WindowPoint at, const std::function<bool(const Rgb&)>& test,
                                  std::chrono::milliseconds limit) {
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot(name);
        // A screenshot that failed counts as not passed yet, and the wait goes on.
        return shot && test(colourAt(*shot, at));
      },
      limit);
}

std::vector<int64_t> ClientFixture::whenPointsPass(const std::function<void()>& action,
                                                   const std::vector<WindowPoint>& points,
                                                   const std::function<bool(const Rgb&)>& test,
                                                   std::chrono::milliseconds limit) {
  std::vector<int64_t> passed(points.size(), -1);
  Display* display = XOpenDisplay(_client->display().name().c_str());
  // Returns before the action is started: all -1 here also means that the action never ran.
  if (display == nullptr) return passed;
  // Read once, because an xdotool call in each round would slow the polling. The window must stay
  // in place during the action, and the points must lie on the screen, as XGetImage raises an X
  // error otherwise.
  const WindowGeometry shape = geometry();
  const Window root = DefaultRootWindow(display);
  const int64_t start = clockMs();
  std::thread acting(action);
  size_t left = points.size();
  while (left > 0 && clockMs() - start < limit.count()) {
    for (size_t i = 0; i < points.size(); ++i) {
      // A point that has passed is not read again, so its first time stands even if the colour
      // changes back.
      if (passed[i] >= 0) continue;
      // Reads from the root window, so the pixel is what the screen shows there, including another
      // window lying on top.
      XImage* image = XGetImage(display, root, shape.x + points[i].x, shape.y + points[i].y, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      const unsigned long pixel = XGetPixel(image, 0, 0);
      XDestroyImage(image);
      // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8000 becomes
      // {255, 128, 0}.
      const Rgb colour = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                          static_cast<int>(pixel & 0xFF)};
      if (test(colour)) {
        passed[i] = clockMs() - start;
        --left;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The limit bounds only the polling. The call returns once the action has ended, so the action
  // must end by itself.
  acting.join();
  XCloseDisplay(display);
  return passed;
}

std::vector<unsigned long> ClientFixture::visibleWindows() {
  std::vector<unsigned long> windows;
  std::istringstream lines(
      _client->xdotool({"search", "--onlyvisible", "--pid", std::to_string(_client->programPid())}).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const unsigned long window = std::strtoul(line.c_str(), nullptr, 10);
    // strtoul gives 0 for a line that is no number, and 0 is no window.
    if (window == 0) continue;
    if (window == _client->window()) {
      windows.insert(windows.begin(), window);
    } else {
      windows.push_back(window);
    }
  }
  return windows;
}

unsigned long ClientFixture::waitForDialog(std::chrono::milliseconds limit) {
  unsigned long dialog = 0;
  qztest::waitUntil(
      [&] {
        for (unsigned long window : visibleWindows()) {
          if (window != _client->window()) dialog = window;
        }
        return dialog != 0;
      },
      limit);
  // Keys sent next go to the dialog. After a timeout nothing is focused and the answer is 0; with
  // several extra windows the last one listed is taken.
  if (dialog != 0) _client->xdotool({"windowfocus", "--sync", std::to_string(dialog)});
  return dialog;
}

void ClientFixture::enterAddressAndPasscode(const std::string& address, const std::string& passcode) {
  const ShowAllMapping canvas = connectCanvas();
  ASSERT_TRUE(click(canvas.centreOf(connectScreen::addressField())));
  ASSERT_TRUE(type(address));
  // Tab moves from the address to the passcode field, so the order of these steps matters: only
  // the address field is clicked.
  ASSERT_TRUE(key({"Tab"}));
  ASSERT_TRUE(type(passcode));
  ASSERT_TRUE(key({"Return"}));
}

void ClientFixture::connectToBoard(const std::string& address, const std::string& passcode) {
  ASSERT_TRUE(waitForConnectScreen()) << "no connect screen";
  ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(address, passcode));
  ASSERT_TRUE(waitForBoardScreen()) << "no board screen";
  // Comes last because white paper alone could be a still picture.
  ASSERT_TRUE(waitForLivePicture()) << "the board's picture does not move";
}

bool ClientFixture::waitForBoardScreen(std::chrono::milliseconds limit) {
  const Rgb paper = {255, 255, 255};
  const DesignRect picture = boardScreen::betweenPanels();
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("board-screen");
        if (!shot) return false;
        // Mapped anew in each round, so the points stay right if the window changes size during
        // the wait.
        const ShowAllMapping canvas = boardCanvas();
        // The middle and the left of the picture: on the connect screen both are grey canvas.
        return near(colourAt(*shot, canvas.centreOf(picture)), paper) &&
               near(colourAt(*shot, canvas.toWindow(picture.x + picture.width * 0.2f, picture.centreY())), paper);
      },
      limit);
}

bool ClientFixture::waitForConnectScreen(std::chrono::milliseconds limit) {
  return waitForColour(
      "connect-screen", connectCanvas().toWindow(300, 700),
      [](const Rgb& colour) {
        return near(colour, {0x4C, 0x4C, 0x4C});
      },
      limit);
}

bool ClientFixture::waitForLivePicture(int pixels, std::chrono::milliseconds limit) {
  std::optional<qztest::Screenshot> before = screenshot("live-picture");
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> after = screenshot("live-picture");
        // Without two shots of equal size there is nothing to compare; the newest becomes the base
        // for the next round.
        if (!before || !after || before->rgb.size() != after->rgb.size()) {
          before = after;
          return false;
        }
        int changed = 0;
        for (size_t i = 0; i + 2 < after->rgb.size(); i += 3) {
          const Rgb a = {before->rgb[i], before->rgb[i + 1], before->rgb[i + 2]};
          const Rgb b = {after->rgb[i], after->rgb[i + 1], after->rgb[i + 2]};
          // A pixel counts as changed when a channel differs by more than 12. The total must
          // exceed the limit: with the default, 100 changed pixels are too few and 101 are enough.
          if (!near(a, b)) ++changed;
        }
        before = after;
        return changed > pixels;
      },
      limit);
}

std::string ClientFixture::sessionRequestText(size_t index) const {
  size_t seen = 0;
  for (const boardsim::ConnectionRecord& connection : _simulator->connections()) {
    if (connection.role != "session") continue;
    // Only session connections advance the counter, so index 1 is the second session whatever
    // other roles came between. Empty means no such session or one that sent nothing.
    if (seen++ == index) return std::string(connection.received.begin(), connection.received.end());
  }
  return std::string();
}

// The monotonic clock is common to the processes of a machine, so these values compare directly
// with the client's log. 12 s and 345678901 ns give 12345.
int64_t ClientFixture::clockMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t ClientFixture::lastLogLineClock() const {
  const std::string log = logText();
  if (log.empty() || log.back() != '\n') return -1;
  // Starts before the final line break to find the one that opens the last line: "a (1)\nb (2)\n"
  // gives 2. For a log of a single line break the position wraps round, the break itself is found,
  // and the empty rest gives -1.
  const size_t start = log.rfind('\n', log.size() - 2);
  return logLineClock(log.substr(start == std::string::npos ? 0 : start + 1));
}

void ClientFixture::closeAndExpectCleanExit(std::chrono::milliseconds limit) {
  std::string error;
  // Taken before the press, so a time measured from it includes the press itself.
  _closedAtMs = clockMs();
  ASSERT_TRUE(_client->pressCloseButton(error)) << error;
  expectCleanExit(limit);
}

void ClientFixture::expectCleanExit(std::chrono::milliseconds limit) {
  const std::optional<int> code = _client->waitForExit(limit);
  // Fatal, since there is no code to read without an exit; the later checks are EXPECTs, so one
  // run reports them all.
  ASSERT_TRUE(code.has_value()) << "still running after " << limit.count() << " ms";
  const std::string output = qztest::readFile(_client->outputPath());
  EXPECT_EQ(*code, 0) << output;
  // The text is searched as well as the exit code, because the undefined behaviour sanitizer by
  // default reports and lets the program go on, possibly to exit with 0.
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
    EXPECT_EQ(output.find(report), std::string::npos) << output;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(_client->tmpDir())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << "left in TMPDIR: " << (left.empty() ? "" : left.front());
}

void ClientFixture::writeSimulatorRecord() const {
  if (!_simulator) return;
  std::ofstream out(_client->folder() + "/simulator.txt");
  out << "# events: ms, connection, kind, detail\n";
  for (const boardsim::SimEvent& event : _simulator->events()) {
    out << event.atMs << " #" << event.connection << " " << event.kind << " " << event.detail << "\n";
  }
  out << "# extension commands received\n";
  for (const boardsim::CommandRecord& command : _simulator->commands()) {
    out << "#" << command.connection << " " << command.text << "\n";
  }
  // The section is left out when the simulator has no file API server. Of each request body only
  // the size is written.
  if (boardsim::FileApiServer* files = _simulator->fileApi()) {
    out << "# file API requests\n";
    for (const boardsim::FileApiRequest& request : files->requests()) {
      out << request.method << " " << request.target << " (" << request.body.size() << " bytes of body)\n";
      for (const std::string& header : request.headers) out << "  " << header << "\n";
    }
  }
}

}  // namespace qze2e
