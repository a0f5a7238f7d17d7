// board-sim: the board's session server and streaming engine on loopback addresses, printing one
// line per connection and event, until --run-seconds pass or it is interrupted.
#include <csignal>
#include <cstdio>
#include <mutex>

#include "tools/board-sim/BoardSim.h"
#include "tools/board-sim/CommandLine.h"
#include "tools/board-sim/PreparedFrames.h"

namespace {

// A signal handler may do very little, so it just sets this flag, and the loop in main does the
// stopping.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) { interrupted = 1; }

void printEvent(const boardsim::SimEvent& event) {
  // Shared by all calls, so lines from different threads do not mix.
  static std::mutex printLock;
  std::lock_guard<std::mutex> lock(printLock);
  // A negative number marks an event that belongs to no connection, such as the session port
  // closing.
  if (event.connection >= 0)
    std::printf("%8lld ms #%d %s %s\n", static_cast<long long>(event.atMs), event.connection, event.kind.c_str(),
                event.detail.c_str());
  else
    std::printf("%8lld ms %s %s\n", static_cast<long long>(event.atMs), event.kind.c_str(), event.detail.c_str());
  // Output to a pipe or file is otherwise buffered, and lines would appear late.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  boardsim::CommandLine line;
  std::string error;
  if (!boardsim::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "board-sim: %s\n%s", error.c_str(), boardsim::commandLineUsage().c_str());
    return 2;
  }
  if (line.help) {
    std::printf("%s", boardsim::commandLineUsage().c_str());
    return 0;
  }
  boardsim::PreparedFrames frames(line.framesPath.empty() ? std::vector<boardsim::AccessUnit>()
                                                          : boardsim::PreparedFrames::loadAnnexB(line.framesPath));
  if (!line.framesPath.empty()) {
    if (frames.empty()) {
      std::fprintf(stderr, "board-sim: no access units in %s\n", line.framesPath.c_str());
      return 2;
    }
    // `frames` is declared before `sim` and so destroyed after it, which keeps the frames in place
    // while the simulator uses them.
    line.config.frameSource = frames.asSource();
    line.config.livePicture.enabled = false;
  }
  // Installed before start(), so an interrupt during start-up leaves the flag set and the loop
  // below ends at once.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  boardsim::BoardSim sim(line.config, printEvent);
  if (!sim.start(error)) {
    std::fprintf(stderr, "board-sim: %s\n", error.c_str());
    return 1;
  }
  while (sim.running() && !interrupted) {
    // 100 ms in nanoseconds, which bounds how late a set flag or the end of the run is noticed.
    struct timespec slice = {0, 100 * 1000 * 1000};
    nanosleep(&slice, nullptr);
  }
  sim.stop();
  return 0;
}
