// client_session: the whole KRTClient of this build tree against the board simulator, as a
// user runs it, in a network namespace of its own (with an interface up, so the client is
// online) and on a private 1920 x 1080 x 24 Xvfb through the program runner. For each case
// (the simulator's stream of 1280 x 720 or 1920 x 1080 at 30 pictures/s, into a client window
// of the default 800 x 600 or of 1920 x 1080): the client's CPU in percent of one core on the
// connect screen and over 60 s of casting, its peak RSS, and its RSS 10 s and 60 s into the
// cast. An RSS that keeps growing after second 10 is a leak to find.
//   client_session [CASE...]   (cases: 720p-800x600 1080p-800x600 720p-1920x1080 1080p-1920x1080;
//                               none: all of them)
// Run it from a plain shell (it makes its own display and namespace). Prints `name: value unit`.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/runner/NetworkNamespace.h"
#include "tests/runner/ProgramRunner.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr const char* kPasscode = "1234";
constexpr int kIdleSeconds = 10;
constexpr int kCastSeconds = 60;
constexpr int kEarlySecond = 10;

struct Case {
  const char* name;
  uint16_t videoWidth;
  uint16_t videoHeight;
  int windowWidth;
  int windowHeight;
};

const Case kCases[] = {
    {"720p-800x600", 1280, 720, 800, 600},
    {"1080p-800x600", 1920, 1080, 800, 600},
    {"720p-1920x1080", 1280, 720, 1920, 1080},
    {"1080p-1920x1080", 1920, 1080, 1920, 1080},
};

struct ProcessSample {
  double cpuSeconds = 0;  // user + system
  long rssKiB = 0;
  long peakRssKiB = 0;
};

std::optional<ProcessSample> sample(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(end + 2));
  std::vector<std::string> values;
  for (std::string field; fields >> field;) values.push_back(field);
  if (values.size() < 13) return std::nullopt;
  ProcessSample result;
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  result.cpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) result.rssKiB = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) result.peakRssKiB = std::atol(line.c_str() + 6);
  }
  return result;
}

// Percent of one core between two samples `wall` seconds apart.
double cpuPercent(const ProcessSample& from, const ProcessSample& to, double wall) {
  return wall > 0 ? 100.0 * (to.cpuSeconds - from.cpuSeconds) / wall : 0;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string loadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// A design point of the connect screen (2048 x 1536, shown whole) in the window.
std::pair<int, int> connectScreenPoint(const Case& c, int x, int y) {
  const double scale = std::min(c.windowWidth / 2048.0, c.windowHeight / 1536.0);
  return {static_cast<int>((c.windowWidth - 2048 * scale) / 2 + x * scale),
          static_cast<int>((c.windowHeight - 1536 * scale) / 2 + y * scale)};
}

void seedHome(qztest::ProgramRunner& client, const Case& c) {
  const std::string conf = client.configHome() + "/Mardo/KRTClient/conf";
  std::filesystem::create_directories(conf);
  qztest::writeFile(conf + "/QZConfig.ini",
                    "[QZConfig]\nQZ_SERVER_ADDRESS=127.0.0.1\nQZ_WINDOW_RECT_LEFT=0\n"
                    "QZ_WINDOW_RECT_TOP=0\nQZ_WINDOW_RECT_RIGHT=" +
                        std::to_string(c.windowWidth) + "\nQZ_WINDOW_RECT_BOTTOM=" + std::to_string(c.windowHeight) +
                        "\n");
}

bool logIn(qztest::ProgramRunner& client, const Case& c) {
  // The stored address is filled in a moment after the screen shows.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto [x, y] = connectScreenPoint(c, 990, 714);
  return client.click(x, y) && client.key({"ctrl+a"}) && client.type("127.0.0.1") && client.key({"Tab"}) &&
         client.type(kPasscode) && client.key({"Return"});
}

bool logShows(const qztest::ProgramRunner& client, const std::string& text) {
  return qztest::readFile(client.configHome() + "/Mardo/KRTClient/log.txt").find(text) != std::string::npos;
}

void print(const Case& c, const char* figure, double value, const char* unit) {
  std::printf("%s.%s: %.1f %s\n", c.name, figure, value, unit);
  std::fflush(stdout);
}

bool runCase(const Case& c) {
  boardsim::BoardSimConfig config;
  config.serverPort = 50010;
  config.enginePort = 50010;
  config.passcode = kPasscode;
  config.runSeconds = 0;
  config.livePicture.enabled = true;
  config.board.enabled = true;
  config.video.width = c.videoWidth;
  config.video.height = c.videoHeight;
  config.video.frameRate = 30;
  boardsim::BoardSim simulator(config);
  std::string error;
  if (!simulator.start(error)) {
    std::fprintf(stderr, "client_session: the simulator did not start: %s\n", error.c_str());
    return false;
  }

  qztest::ProgramRun run;
  run.program = std::string(QZ_BINARY_DIR) + "/app/KRTClient";
  run.windowTitle = "KRTClient";
  // llvmpipe at its own thread count, as a user's machine runs it.
  run.environment = {{"LP_NUM_THREADS", std::nullopt}};
  run.keepFolder = std::string(QZ_BINARY_DIR) + "/bench/client_session/failed-runs/" + c.name;
  qztest::ProgramRunner client(run);
  seedHome(client, c);
  bool ok = false;
  auto failed = [&](const char* what) {
    std::fprintf(stderr, "client_session: %s: %s\n", c.name, what);
    return false;
  };
  [&] {
    if (!client.start(error)) return failed(error.c_str());
    if (client.waitForWindow(seconds(30)) == 0 || !client.focus()) return failed("no window");
    std::this_thread::sleep_for(seconds(3));  // the connect screen settles

    std::optional<ProcessSample> idleStart = sample(client.programPid());
    Clock::time_point idleFrom = Clock::now();
    std::this_thread::sleep_for(seconds(kIdleSeconds));
    std::optional<ProcessSample> idleEnd = sample(client.programPid());
    if (!idleStart || !idleEnd) return failed("the client ended on the connect screen");
    print(c, "idle_cpu", cpuPercent(*idleStart, *idleEnd, secondsSince(idleFrom)), "%");

    if (!logIn(client, c)) return failed("the log-in keys did not reach the window");
    if (!qztest::waitUntil([&] { return logShows(client, "[Connect] Connection success"); }, seconds(30))) {
      return failed("the cast did not start");
    }
    Clock::time_point castFrom = Clock::now();
    std::optional<ProcessSample> castStart = sample(client.programPid());
    std::optional<ProcessSample> early;
    std::optional<ProcessSample> last;
    for (int second = 1; second <= kCastSeconds; ++second) {
      std::this_thread::sleep_until(castFrom + seconds(second));
      last = sample(client.programPid());
      if (!last) return failed("the client ended while casting");
      if (second == kEarlySecond) early = last;
    }
    const double castWall = secondsSince(castFrom);
    print(c, "cast_cpu", cpuPercent(*castStart, *last, castWall), "%");
    print(c, "rss_at_10s", early->rssKiB / 1024.0, "MiB");
    print(c, "rss_at_60s", last->rssKiB / 1024.0, "MiB");
    print(c, "peak_rss", last->peakRssKiB / 1024.0, "MiB");
    std::printf("%s.frames_sent: %zu frames\n", c.name, simulator.countEvents("frame-sent"));

    if (!client.pressCloseButton(error)) return failed(error.c_str());
    if (client.waitForExit(seconds(10)) != std::optional<int>(0)) return failed("no clean exit");
    ok = true;
    return true;
  }();
  client.finish(!ok);
  simulator.stop();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string reason;
  if (!qztest::enterNetworkNamespace(qztest::NamespaceNetwork::kWithBridge, reason)) {
    std::fprintf(stderr, "client_session: no network namespace: %s\n", reason.c_str());
    return 1;
  }
  std::vector<Case> chosen;
  for (int i = 1; i < argc; ++i) {
    bool known = false;
    for (const Case& c : kCases) {
      if (argv[i] == std::string(c.name)) {
        chosen.push_back(c);
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "client_session: no case %s\n", argv[i]);
      return 2;
    }
  }
  if (chosen.empty()) chosen.assign(std::begin(kCases), std::end(kCases));

  std::printf("build: %s\n", QZ_BUILD_TYPE);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("llvmpipe threads: default (LP_NUM_THREADS unset for the client; here %s)\n",
              threads != nullptr ? threads : "unset");
  std::printf("cores: %ld\nload at start: %s\n", sysconf(_SC_NPROCESSORS_ONLN), loadAverage().c_str());
  bool ok = true;
  for (const Case& c : chosen) ok = runCase(c) && ok;
  std::printf("load at end: %s\n", loadAverage().c_str());
  return ok ? 0 : 1;
}
