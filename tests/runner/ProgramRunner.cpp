/*
 * Gives a program a temporary folder and a private X display, drives it through command-line X
 * tools, and clears everything up afterwards. The constructor makes the folders, start brings up
 * the display before the program, and waitForWindow stores the window id without which the input
 * calls fail. Input and screenshots run as separate processes against that display, while the
 * close button goes through a message helper. The first finish, explicit or from the destructor,
 * stops both processes and settles what happens to the folder.
 */
#include "tests/runner/ProgramRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tools/window-close/WindowCloseMessage.h"

namespace qztest {

namespace {

// An empty TMPDIR counts as unset. mkdtemp replaces the six X's in the string itself, so the
// pattern returned is the real folder name.
std::string makeRunFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qzrun-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a run folder from " + pattern);
  return pattern;
}

// The title as an anchored POSIX extended expression, for xdotool's --name.
std::string exactTitle(const std::string& title) {
  // The anchors stop a longer title from matching, and the escapes make special characters
  // literal: "Save (1)" becomes "^Save \(1\)$".
  std::string pattern = "^";
  for (char c : title) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

// Outside a running test, as in a benchmark, there is no test info and the name is "run".
std::string currentTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "run";
}

}  // namespace

std::vector<int> Screenshot::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  // Rows are packed without padding: at width 1920, pixel (2, 1) starts at byte (1 * 1920 + 2) * 3
  // = 5766.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

ProgramRunner::ProgramRunner(ProgramRun run) : _run(std::move(run)), _folder(makeRunFolder()) {
  // configHome() is built from _home, so this has to be set before the loop below.
  _home = _folder + "/home";
  _tmp = _folder + "/tmp";
  for (const std::string& path : {_home, configHome(), _tmp, _folder + "/screenshots"}) {
    std::filesystem::create_directories(path);
  }
}

// Failures that let the test go on count too, so they also keep the folder.
ProgramRunner::~ProgramRunner() { finish(::testing::Test::HasFailure()); }

bool ProgramRunner::start(std::string& error) {
  if (!_display.start(_run.screenWidth, _run.screenHeight, _folder + "/xvfb.log", error)) return false;
  // Without the Wayland display and with the x11 backend, a GTK program opens on the private
  // display and not in the user's own session. The memory backend keeps GSettings changes out of
  // the user's stored settings.
  std::map<std::string, std::optional<std::string>> changes = {{"DISPLAY", _display.name()},
                                                               {"XAUTHORITY", std::nullopt},
                                                               {"WAYLAND_DISPLAY", std::nullopt},
                                                               {"GDK_BACKEND", "x11"},
                                                               {"HOME", _home},
                                                               {"XDG_CONFIG_HOME", configHome()},
                                                               {"TMPDIR", _tmp},
                                                               {"GSETTINGS_BACKEND", "memory"},
                                                               {"NO_AT_BRIDGE", "1"}};
  // Applied last, so the caller's value wins for a name in both maps, even DISPLAY or HOME.
  for (const auto& [name, value] : _run.environment) changes[name] = value;
  std::vector<std::string> argv = {_run.program};
  argv.insert(argv.end(), _run.arguments.begin(), _run.arguments.end());
  // Standard output and error share one descriptor, so their writes land in one file in the order
  // they are made.
  const int output = open(outputPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const bool started = _program.start(argv, environmentWith(changes), output, output, error);
  if (output >= 0) close(output);
  return started;
}

unsigned long ProgramRunner::waitForWindow(std::chrono::milliseconds limit) {
  // The title is the pattern, after the options.
  std::vector<std::string> search = {"search", "--onlyvisible", "--pid", std::to_string(_program.pid())};
  // By default xdotool accepts a window that meets any one condition; --all makes it require both
  // the pid and the title.
  if (!_run.windowTitle.empty()) search.insert(search.end(), {"--all", "--name", exactTitle(_run.windowTitle)});
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A window found earlier is returned at once without a new search, and a program that has ended
  // cuts the wait short.
  while (_window == 0 && _program.running() && std::chrono::steady_clock::now() < deadline) {
    const std::optional<std::string> found = xdotool(search);
    if (found && !found->empty()) {
      // xdotool prints one id a line and strtoul stops at the first newline, so with several
      // matches the first is taken.
      _window = std::strtoul(found->c_str(), nullptr, 10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return _window;
}

std::optional<std::string> ProgramRunner::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runCommand(argv, _display.environment());
}

bool ProgramRunner::focus() {
  return _window != 0 && xdotool({"windowfocus", "--sync", std::to_string(_window)}).has_value();
}

bool ProgramRunner::key(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"key", "--window", std::to_string(_window)};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  // The window is tested before xdotool runs, so without one nothing is sent and the answer is
  // false.
  return _window != 0 && xdotool(arguments).has_value();
}

bool ProgramRunner::type(const std::string& text) {
  return _window != 0 && xdotool({"type", "--window", std::to_string(_window), text}).has_value();
}

bool ProgramRunner::click(int x, int y) {
  return _window != 0 &&
         xdotool({"mousemove", "--window", std::to_string(_window), std::to_string(x), std::to_string(y), "click", "1"})
             .has_value();
}

bool ProgramRunner::pressCloseButton(std::string& error) {
  if (_window == 0) {
    error = "no window";
    return false;
  }
  return qztools::sendCloseMessage(_display.name(), _window, error);
}

std::optional<Screenshot> ProgramRunner::screenshot(const std::string& name) {
  const std::string path = _folder + "/screenshots/" + name + ".png";
  // Captures the root window, so the picture covers the whole screen and not just the program's
  // window.
  if (!runCommand({"import", "-window", "root", "-depth", "8", path}, _display.environment())) return std::nullopt;
  std::optional<std::string> rgb = runCommand({"convert", path, "-depth", "8", "rgb:-"}, environmentWith({}));
  Screenshot shot;
  shot.width = _display.width();
  shot.height = _display.height();
  // A full 1920 by 1080 screen is 6220800 bytes. Any other size is refused, because pixel() trusts
  // width and height when it indexes the bytes.
  if (!rgb || rgb->size() != static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3) {
    return std::nullopt;
  }
  shot.rgb.assign(rgb->begin(), rgb->end());
  return shot;
}

std::optional<int> ProgramRunner::waitForExit(std::chrono::milliseconds limit) { return _program.waitForExit(limit); }

void ProgramRunner::stop() {
  // The program goes first, while its display is still there; losing the X connection would end it
  // in another way.
  _program.stop();
  _display.stop();
}

std::string ProgramRunner::keepFolder() const {
  if (!_run.keepFolder.empty()) return _run.keepFolder;
  // Taken from the working folder and the current test at the time of the call, so the answer can
  // change between tests.
  return (std::filesystem::current_path() / "failed-runs" / currentTestName()).string();
}

void ProgramRunner::finish(bool keep) {
  if (_finished) return;
  // Set before the work, so the destructor does nothing after an explicit finish and the first
  // call's choice to keep stands.
  _finished = true;
  // Both processes are ended before the folder is copied, so they no longer write to it.
  stop();
  // Error codes are used because this also runs in the destructor, where an exception would end
  // the process.
  std::error_code failed;
  if (keep) {
    const std::string kept = keepFolder();
    // Clears an earlier run kept under the same name, so its files do not mix with this one's.
    std::filesystem::remove_all(kept, failed);
    std::filesystem::create_directories(kept, failed);
    std::filesystem::copy(_folder, kept, std::filesystem::copy_options::recursive, failed);
    // Each filesystem call resets the code, so this reports the outcome of the copy.
    const std::string incomplete = failed ? " (incomplete: " + failed.message() + ")" : "";
    std::fprintf(stderr, "program runner: the run's files are kept in %s%s\n", kept.c_str(), incomplete.c_str());
  }
  std::filesystem::remove_all(_folder, failed);
}

}  // namespace qztest
