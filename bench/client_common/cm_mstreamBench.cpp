// Media stream queues at the pace of a 1080p stream at 60 frames/s (an I-frame of 200 KB each
// second, P-frames of 30 KB): each step receives one frame, selects the due ones and releases
// them, as the download connection and the player do. Prints "name: value unit" lines: the steps
// per second and the allocations per frame once the queues are warm (expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client_common/cm_env.h"
#include "client_common/cm_mstream.h"
#include "client_common/qzpi.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QZ_COUNT_ALLOCATIONS 1
std::atomic<uint64_t> g_allocations{0};
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

namespace {

constexpr uint32_t kFramesPerSecond = 60;
constexpr uint32_t kIFrameSize = 200 * 1024;
constexpr uint32_t kPFrameSize = 30 * 1024;

uint64_t allocationCount() {
#ifdef QZ_COUNT_ALLOCATIONS
  return g_allocations.load(std::memory_order_relaxed);
#else
  return 0;
#endif
}

void receiveSelectRelease(benchmark::State& state) {
  cm_env_initialize();
  cm_mstream_initialize();
  std::vector<uint8_t> frame(kIFrameSize, 0x5A);
  CM_QZTPParsedPayload payload{};
  payload.dataType = CM_QZTP_VIDEO_FRAME;
  payload.videoFrame.frame = frame.data();
  CM_VideoFrameInfo* due[CM_MSTREAM_SELECT_LIMIT];
  uint32_t sequence = 0;
  auto step = [&] {
    bool iFrame = sequence % kFramesPerSecond == 0;
    uint64_t now = 0;
    qzpi_time(&now);
    payload.videoFrame.encodeETime = now;
    payload.videoFrame.frameType = iFrame ? 1 : 2;
    payload.videoFrame.frameSize = iFrame ? kIFrameSize : kPFrameSize;
    payload.videoFrame.sequenceNo = sequence++;
    cm_mstream_receive(&payload);
    uint32_t count = CM_MSTREAM_SELECT_LIMIT;
    cm_mstream_selectVideo(500, 30, due, &count);
    benchmark::DoNotOptimize(due[0]);
    cm_mstream_releaseVideo(count);
  };
  for (uint32_t i = 0; i < 2 * kFramesPerSecond; ++i) step();  // the queues are warm
  uint64_t before = allocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocationsPerFrame"] = double(allocationCount() - before) / double(frames);
}
BENCHMARK(receiveSelectRelease);

class LineReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::printf("%s/1080p60: %.0f steps/s\n", run.benchmark_name().c_str(), 1e9 / run.GetAdjustedRealTime());
#ifdef QZ_COUNT_ALLOCATIONS
      std::printf("%s/allocationsPerFrame: %.3f count\n", run.benchmark_name().c_str(),
                  double(run.counters.at("allocationsPerFrame")));
#endif
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
