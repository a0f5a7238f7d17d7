// Runs a windowed program as a user would, for the end-to-end suites and the benchmarks: on a
// private X server (Xvfb, no window manager) with a fresh HOME, XDG_CONFIG_HOME and TMPDIR in a
// run folder of its own; finds its window, sends it keys, clicks and the close button, takes
// screenshots, and waits with a bound for its exit code. The program keeps the rest of this
// process's environment, so the sanitizer options (ASAN_OPTIONS, UBSAN_OPTIONS, ...) reach it.
// Every process the runner started is stopped by its pid when it goes; a failed test's run
// folder (the program's output, its data folder with log and INI, the screenshots) is kept.
// Thread of the owner only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/runner/ChildProcess.h"
#include "tests/runner/PrivateDisplay.h"

namespace qztest {

struct ProgramRun {
  std::string program;  // its path
  std::vector<std::string> arguments;
  int screenWidth = 1920;
  int screenHeight = 1080;
  // Further changes to the program's environment, applied after the runner's own.
  std::map<std::string, std::optional<std::string>> environment;
  std::string windowTitle;  // the window's exact title; empty: any visible window of the program
  // Where a failed run's folder is kept; empty: "failed-runs/<suite>.<test>" in the working folder.
  std::string keepFolder;
};

// The screen as read back from the X server, top row first.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
  // {r, g, b} at (x, y); {-1, -1, -1} outside the picture.
  std::vector<int> pixel(int x, int y) const;
};

class ProgramRunner {
 public:
  // Makes the run folder with the home folder in it; seed files there before start.
  explicit ProgramRunner(ProgramRun run);
  // finish(), keeping the run folder when the current test has failed.
  ~ProgramRunner();
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  const std::string& folder() const { return _folder; }
  const std::string& home() const { return _home; }
  std::string configHome() const { return _home + "/.config"; }
  const std::string& tmpDir() const { return _tmp; }
  // The program's standard output and error.
  std::string outputPath() const { return _folder + "/program.log"; }

  // Starts the display, then the program. False with `error` when either cannot start.
  bool start(std::string& error);
  const PrivateDisplay& display() const { return _display; }
  pid_t programPid() const { return _program.pid(); }
  bool programRunning() { return _program.running(); }

  // The program's visible window once it shows within `limit`; 0 when none did.
  unsigned long waitForWindow(std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
  unsigned long window() const { return _window; }
  // xdotool on the private display: its output, none when it failed.
  std::optional<std::string> xdotool(const std::vector<std::string>& arguments);
  // windowfocus --sync: needed after the window maps, or its entries get no focus messages.
  bool focus();
  // Key names as xdotool takes them ("Escape", "ctrl+a", "Tab"), sent to the window in turn.
  bool key(const std::vector<std::string>& keys);
  bool type(const std::string& text);
  // A left click at (x, y) in the window's client coordinates.
  bool click(int x, int y);
  // The close button, as a window manager presses it (WM_DELETE_WINDOW).
  bool pressCloseButton(std::string& error);
  // Saves the screen as screenshots/<name>.png in the run folder and reads it back.
  std::optional<Screenshot> screenshot(const std::string& name);

  // The program's exit code (128 + signal) once it ends within `limit`; none while it runs.
  std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Stops the program, then the display, each by its pid.
  void stop();
  // stop(), then removes the run folder, copying it to the keep folder first when `keep`.
  void finish(bool keep);
  // Where a kept run folder goes.
  std::string keepFolder() const;

 private:
  ProgramRun _run;
  std::string _folder;
  std::string _home;
  std::string _tmp;
  PrivateDisplay _display;
  ChildProcess _program;
  unsigned long _window = 0;
  bool _finished = false;
};

}  // namespace qztest
