// engine_latency: streams pre-encoded 1920x1080 H.264 streams from the board simulator (its own
// process) through the whole engine (this process, play delay 0) at 30 and at 60 frames/s: a
// flat picture (a few KB a frame) and a board-like one (textured, about 4 Mbit/s at 30
// frames/s, IDRs well above 100 KB). For the frames the simulator sent inside the measurement
// window it measures the time from the send (the simulator reports each frame's sequence
// number and monotonic send time) to the engine's push to the application, large frames
// (64 KiB and more) on their own line, and frames never pushed; plus the engine's CPU time,
// allocations and this process's peak memory. Prints `name: value unit` lines.
//   engine_latency [--seconds N] [--rates 30,60]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "client/QZCCUClientConfig.h"
#include "client_common/qzccm_client.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPasscode[] = "bench-pass";
// Bounds the push record as well as the send-time table. Sequence numbers from 65536 up are left
// out of the figures, and pushes beyond that many in one measurement are not recorded.
constexpr size_t kMostFrames = 1 << 16;
constexpr int32_t kLargeFrameBytes = 64 * 1024;
// Frames sent just before the window ends still have this long to be pushed.
constexpr auto kDrainTime = std::chrono::seconds(1);

// On Linux the steady clock is the system-wide monotonic clock, so these values can be subtracted
// from the send times another process reports. A wall clock could jump between the two readings.
int64_t monotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Frames pushed to the application, stored without allocating on the player thread.
struct PushRecord {
  // Three parallel arrays: the same index in each describes one push. They get their full size up
  // front, so recording a push is plain stores.
  std::vector<int32_t> sequence = std::vector<int32_t>(kMostFrames);
  std::vector<int64_t> pushedAtUs = std::vector<int64_t>(kMostFrames);
  std::vector<int32_t> bytes = std::vector<int32_t>(kMostFrames);
  // Number of complete entries. Only entries below a value loaded with acquire may be read by
  // another thread.
  std::atomic<size_t> count{0};
};
// Global because the push callback gets only the frame data, with no pointer to context of its
// own.
PushRecord g_pushes;

std::mutex g_statusLock;
std::condition_variable g_statusChanged;
std::vector<int> g_statuses;

// Takes the time before anything else so the bookkeeping stays out of the latency. The relaxed
// load is enough while pushes come from one thread; two concurrent callers would write the same
// index.
void onPush(const CM_VideoPushData* data) {
  const int64_t now = monotonicMicros();
  const size_t index = g_pushes.count.load(std::memory_order_relaxed);
  if (index >= kMostFrames) return;
  g_pushes.sequence[index] = data->sequenceNo;
  g_pushes.pushedAtUs[index] = now;
  g_pushes.bytes[index] = data->size;
  // Published last, with release, so a reader that sees the new count also sees the three fields
  // written above.
  g_pushes.count.store(index + 1, std::memory_order_release);
}

void onCastNotify(int status, int, const void*) {
  // Left out before the lock is taken, so these notifications neither grow the list nor wake the
  // waiting thread.
  if (status == QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED) return;
  std::lock_guard<std::mutex> guard(g_statusLock);
  g_statuses.push_back(status);
  g_statusChanged.notify_all();
}

// Waits for STARTED or an error notification; true on STARTED.
bool waitForCastStart(std::chrono::milliseconds limit) {
  // The predicate rescans the whole list, so a status that arrived before the wait began still
  // counts. On a timeout neither flag is set and the result is false; if both STARTED and an error
  // are in the list, STARTED wins.
  std::unique_lock<std::mutex> lock(g_statusLock);
  bool started = false, failed = false;
  g_statusChanged.wait_for(lock, limit, [&] {
    for (int status : g_statuses) {
      started = started || status == QZ_CAST_NOTIFY_STATUS_STARTED;
      // Treats everything from the first to the last of these two codes as a failure, so it
      // depends on the error codes staying contiguous in the enumeration.
      failed = failed || (status >= QZ_CAST_NOTIFY_SERVER_CONNECT_ERR && status <= QZ_CAST_NOTIFY_SYSTEM_ERR);
    }
    return started || failed;
  });
  return started;
}

void setConfig(const char* name, const std::string& value) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
}

// Runs the command through the shell and appends its standard output to `output`. Each part is put
// in single quotes so spaces survive, which requires that no part contains a single quote. True
// only when the command exits with status 0.
bool run(const std::vector<std::string>& command, std::string& output) {
  std::string line;
  for (const std::string& part : command) line += "'" + part + "' ";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
  return pclose(pipe) == 0;
}

// A port free on 127.0.0.1 at this moment (the simulator binds it on two addresses).
int freePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays 0 from the initialiser, which makes bind pick a free one; getsockname then
  // tells which. Any failure leaves -1, which measure() rejects.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = -1;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

// The simulator program with its standard output read into sequence -> send time.
class SimProcess {
 public:
  // Forks and execs the program, arguments[0] being its path, with its standard output on a pipe
  // that a reader thread drains until end of file.
  bool start(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
      // the parent, which exit would run and flush a second time.
      _exit(127);
    }
    // The parent must drop its write end: while it is open the reader never sees end of file, and
    // the join in stop() would hang.
    close(pipeEnds[1]);
    if (pid_ < 0) {
      close(pipeEnds[0]);
      return false;
    }
    reader_ = std::thread([this, fd = pipeEnds[0]] { readLines(fd); });
    return true;
  }

  // The order matters: the child's exit closes the pipe's write end, which ends readLines() and
  // lets the join return. A second call does nothing, so the destructor may follow an explicit
  // stop.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
  }

  // Send time by sequence number, -1 where none was reported.
  std::vector<int64_t> sendTimes() {
    // Returns a copy under the lock. It is complete only after stop(), when the reader has
    // consumed the last line.
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }

  ~SimProcess() { stop(); }

 private:
  void readLines(int fd) {
    FILE* stream = fdopen(fd, "r");
    char line[1024];
    while (stream != nullptr && fgets(line, sizeof(line), stream) != nullptr) {
      // The mark may stand anywhere in the line, so a log prefix does no harm. "frame-sent seq=12
      // mono_us=3400" stores 3400 at index 12; lines without both numbers are skipped.
      const char* mark = std::strstr(line, "frame-sent seq=");
      long long sequence = 0, micros = 0;
      if (mark != nullptr && std::sscanf(mark, "frame-sent seq=%lld mono_us=%lld", &sequence, &micros) == 2 &&
          sequence >= 0 && static_cast<size_t>(sequence) < kMostFrames) {
        std::lock_guard<std::mutex> guard(lock_);
        sent_[static_cast<size_t>(sequence)] = micros;
      }
    }
    if (stream != nullptr) fclose(stream);
  }

  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::vector<int64_t> sent_ = std::vector<int64_t>(kMostFrames, -1);  // no allocation per line
};

// User plus system time of all threads of this process. The simulator is a separate process and
// does not count.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A high-water mark, in kilobytes on Linux. It never falls, so a later measurement's figure
// includes the peaks of earlier ones.
long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // With 10 values, share 0.5 gives index 5, the sixth smallest; share 1.0 gives 10, which is
  // clamped to 9, the largest.
  return values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
}

// The fixture program prints "picture N: TYPE, B bytes, ..." per picture.
std::string streamSummary(const std::string& fixtureOutput) {
  std::istringstream lines(fixtureOutput);
  std::string line;
  size_t pictures = 0, bytes = 0, largest = 0;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(", ");
    if (line.rfind("picture ", 0) != 0 || comma == std::string::npos) continue;
    // The size follows the first ", ": in "picture 3: P, 5210 bytes" parsing begins at 5210 and
    // stops at the space.
    const size_t size = std::strtoul(line.c_str() + comma + 2, nullptr, 10);
    bytes += size;
    largest = std::max(largest, size);
    ++pictures;
  }
  const size_t average = pictures == 0 ? 0 : bytes / pictures;
  // The rate assumes 30 pictures/s in whole numbers: an average of 16000 bytes gives 16000 * 8 *
  // 30 / 1000 = 3840 kbit/s.
  return std::to_string(pictures) + " pictures cycled, " + std::to_string(average) + " bytes a picture on average (" +
         std::to_string(average * 8 * 30 / 1000) + " kbit/s at 30 frames/s), largest " + std::to_string(largest) +
         " bytes";
}

struct Stream {
  std::string name;  // "flat" or "board", as h264-fixture's --picture takes it
  std::string path;
};

// Connects the engine to the simulator until a cast starts; false after 50 tries.
bool startCast() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    {
      // Cleared before connecting, otherwise a STARTED or error left from an earlier attempt or
      // measurement would end the wait at once.
      std::lock_guard<std::mutex> guard(g_statusLock);
      g_statuses.clear();
    }
    qzccm_client_connect();
    if (waitForCastStart(std::chrono::milliseconds(5000))) return true;
    qzccm_client_disconnect();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void printLatencies(const std::string& name, const std::vector<double>& latencies) {
  std::printf("%s_p50: %.3f ms\n", name.c_str(), percentile(latencies, 0.50));
  std::printf("%s_p99: %.3f ms\n", name.c_str(), percentile(latencies, 0.99));
  std::printf("%s_max: %.3f ms\n", name.c_str(), percentile(latencies, 1.0));
}

// What the window's frames went through: only frames the simulator sent inside the window.
struct WindowFrames {
  // `pushed` counts distinct frames, `repeated` the pushes beyond the first of each frame, and
  // `large` those pushed frames that reach kLargeFrameBytes.
  size_t sent = 0, pushed = 0, repeated = 0, large = 0;
  std::vector<double> latencies, largeLatencies;
};

// Joins pushes to send times by sequence number. A frame belongs to the window by its send time,
// from startUs up to but not including endUs, however late its push came.
WindowFrames framesSentIn(int64_t startUs, int64_t endUs, const std::vector<int64_t>& sentAtUs, size_t pushes) {
  WindowFrames frames;
  std::vector<int> times(kMostFrames, 0);
  for (size_t i = 0; i < pushes; ++i) {
    const int32_t sequence = g_pushes.sequence[i];
    if (sequence < 0 || static_cast<size_t>(sequence) >= kMostFrames) continue;
    const int64_t sentAt = sentAtUs[static_cast<size_t>(sequence)];
    // Also drops frames without a reported send time, whose -1 lies before any window start.
    if (sentAt < startUs || sentAt >= endUs) continue;
    // Only the first push of a frame gives a latency. A frame pushed three times ends with a count
    // of 3 and adds 2 to `repeated`.
    if (times[static_cast<size_t>(sequence)]++ > 0) continue;
    const double latency = (g_pushes.pushedAtUs[i] - sentAt) / 1000.0;
    frames.latencies.push_back(latency);
    if (g_pushes.bytes[i] >= kLargeFrameBytes) frames.largeLatencies.push_back(latency);
  }
  for (int64_t sentAt : sentAtUs) frames.sent += sentAt >= startUs && sentAt < endUs ? 1 : 0;
  for (int count : times) frames.repeated += count > 1 ? count - 1 : 0;
  frames.pushed = frames.latencies.size();
  frames.large = frames.largeLatencies.size();
  return frames;
}

// Runs one stream at one rate: starts a simulator, connects, lets the window pass, drains,
// disconnects and prints. On an early return the SimProcess destructor still ends the child.
bool measure(const Stream& stream, int rate, int seconds) {
  const int port = freePort();
  const std::string name = stream.name + "_1080p" + std::to_string(rate);
  SimProcess sim;
  // The simulator is given 30 seconds more than the window, to cover connecting and draining.
  // Server and engine share one port number on two loopback addresses, matching the two port
  // settings below.
  if (port <= 0 || !sim.start({QZ_BOARD_SIM_PROGRAM, "--server", "127.0.0.1:" + std::to_string(port), "--engine",
                               "127.0.0.2:" + std::to_string(port), "--passcode", kPasscode, "--run-seconds",
                               std::to_string(seconds + 30), "--frames", stream.path, "--video",
                               "1920x1080@" + std::to_string(rate), "--play-delay", "0", "--no-board"})) {
    std::fprintf(stderr, "engine_latency: the simulator did not start\n");
    return false;
  }
  setConfig("QZ_SERVER_PORT", std::to_string(port));
  setConfig("QZ_ENGINE_PORT", std::to_string(port));
  // Each measurement refills the record from index 0, so this has to come before the cast can push
  // anything.
  g_pushes.count.store(0);
  if (!startCast()) {
    std::fprintf(stderr, "engine_latency: no cast started\n");
    return false;
  }
  // The baselines are read once the cast has started, which keeps connection set-up out of the
  // allocation and CPU figures.
  const size_t allocationsBefore = qzbench::processAllocations();
  const size_t pushedBefore = g_pushes.count.load(std::memory_order_acquire);
  const double cpuBefore = cpuSeconds();
  const auto wallBefore = Clock::now();
  const int64_t windowStartUs = monotonicMicros();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpuUsed = cpuSeconds() - cpuBefore;
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  // Counts pushes by when they happened, repeats included, to match the allocations made in the
  // same span. It can therefore differ from the frames_pushed figure, which goes by send time.
  const size_t pushedInWindow = g_pushes.count.load(std::memory_order_acquire) - pushedBefore;
  const size_t allocations = qzbench::processAllocations() - allocationsBefore;
  const int64_t windowEndUs = monotonicMicros();
  std::this_thread::sleep_for(kDrainTime);
  // Read after the drain so late pushes of window frames are included; the acquire makes all
  // entries below this count readable.
  const size_t pushes = g_pushes.count.load(std::memory_order_acquire);
  qzccm_client_disconnect();
  // Must come before sendTimes() below, since it waits for the reader to finish the simulator's
  // remaining output.
  sim.stop();

  const WindowFrames frames = framesSentIn(windowStartUs, windowEndUs, sim.sendTimes(), pushes);
  std::printf("%s_frames_sent: %zu frames in %.1f s\n", name.c_str(), frames.sent, wall);
  std::printf("%s_frames_pushed: %zu frames\n", name.c_str(), frames.pushed);
  printLatencies(name + "_latency", frames.latencies);
  std::printf("%s_large_frames: %zu frames of 64 KiB or more\n", name.c_str(), frames.large);
  if (frames.large > 0) printLatencies(name + "_large_latency", frames.largeLatencies);
  // Cannot wrap below zero: each frame in `pushed` is distinct and has a send time inside the
  // window, so it is counted in `sent` too.
  std::printf("%s_frames_lost: %zu frames\n", name.c_str(), frames.sent - frames.pushed);
  std::printf("%s_frames_repeated: %zu frames\n", name.c_str(), frames.repeated);
  std::printf("%s_allocations_per_frame: %.2f (process-wide, %zu in the window)\n", name.c_str(),
              pushedInWindow > 0 ? double(allocations) / double(pushedInWindow) : 0.0, allocations);
  std::printf("%s_cpu: %.2f %% of one core\n", name.c_str(), 100.0 * cpuUsed / wall);
  std::printf("%s_peak_rss: %.1f MB\n", name.c_str(), peakRssKb() / 1024.0);
  std::fflush(stdout);
  return frames.pushed > 0;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 30;
  std::vector<int> rates = {30, 60};
  // Options come in name and value pairs; a last name without a value is ignored, as are unknown
  // names.
  for (int i = 1; i + 1 < argc; i += 2) {
    // atoi gives 0 for text that is not a number, which becomes the minimum of one second.
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--rates") == 0) {
      rates.clear();
      std::istringstream items(argv[i + 1]);
      std::string item;
      while (std::getline(items, item, ',')) rates.push_back(std::atoi(item.c_str()));
    }
  }
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/engine_latency.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  std::vector<Stream> streams = {{"flat", std::string(folder) + "/flat.h264"},
                                 {"board", std::string(folder) + "/board.h264"}};
  for (const Stream& stream : streams) {
    std::string fixtureOutput;
    // Encoding happens in a separate process before the engine starts, so it adds nothing to the
    // engine's figures. The same file serves every rate, so at 60 frames/s the bit rate sent is
    // double that at 30.
    if (!run({QZ_H264_FIXTURE_PROGRAM, "--size", "1920x1080", "--frames", "60", "--idr", "0", "--rate", "30",
              "--bitrate", "4000000", "--picture", stream.name, stream.path},
             fixtureOutput)) {
      std::fprintf(stderr, "engine_latency: the %s stream could not be encoded\n", stream.name.c_str());
      return 1;
    }
    std::printf("%s_stream: 1920x1080, %s\n", stream.name.c_str(), streamSummary(fixtureOutput).c_str());
  }
  setConfig("QZ_SERVER_ADDRESS", "127.0.0.1");
  setConfig("QZ_APP_PASSWORD", kPasscode);
  CM_CallbackFuncs callbacks{onCastNotify};
  CM_PlayerVideoRenderingParam rendering{};
  if (qzccm_client_init(&callbacks, &rendering) != 0) return 1;
  // Set before the first measure() connects, so the first pushes of a cast are already recorded.
  g_pVideoPushFunc = onPush;
  std::printf("engine_start_rss: %.1f MB\n", peakRssKb() / 1024.0);
  std::printf("engine_start_allocations: %zu\n", qzbench::processAllocations());
  bool ok = true;
  for (const Stream& stream : streams) {
    // measure() stands left of && so that one failed measurement does not skip the ones after it.
    for (int rate : rates) ok = measure(stream, rate, seconds) && ok;
  }
  // The files go first, as rmdir removes only an empty folder.
  for (const Stream& stream : streams) unlink(stream.path.c_str());
  rmdir(folder);
  return ok ? 0 : 1;
}
