// QZTP converter speed: parsing a received video payload and building an extension command.
// Prints one "name: value unit" line per benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client_common/cm_qztpconv.h"
#include "client_common/cm_util.h"

namespace {

// The buffer is 36 bytes longer than the frame, so a 65536-byte frame gives 65572 bytes. The total
// goes in at offset 2 and the frame's own size at offset 24; both must agree with the buffer when
// the size changes.
std::vector<uint8_t> videoPayload(uint32_t frameSize) {
  std::vector<uint8_t> payload(36 + frameSize, 0x5A);
  payload[0] = 1;
  payload[1] = 1;
  cm_util_putU32(payload.data() + 2, uint32_t(payload.size()));
  cm_util_putU32(payload.data() + 24, frameSize);
  payload[29] = 2;
  return payload;
}

void parseVideoFrame(benchmark::State& state) {
  std::vector<uint8_t> payload = videoPayload(uint32_t(state.range(0)));
  CM_QZTPParsedPayload parsed{};
  for (auto _ : state) {
    int result = cm_qztpconv_parse(payload.data(), uint32_t(payload.size()), &parsed);
    // The results are otherwise unused; this keeps the compiler from dropping the work being
    // timed.
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(parsed.videoFrame.frame);
  }
}
BENCHMARK(parseVideoFrame)->Arg(65536);

void buildExtensionCommand(benchmark::State& state) {
  std::string command(size_t(state.range(0)), 'c');
  // The source only points at the string's bytes, so the string must stay alive and unchanged
  // through the loop.
  CM_QZTPExtCmdSource source{uint32_t(command.size()), reinterpret_cast<const uint8_t*>(command.data())};
  CM_QZTPBuildRequest request{CM_QZTP_EXT_CMD, &source};
  CM_QZTPPacket packet{};
  for (auto _ : state) {
    int result = cm_qztpconv_build(&request, &packet);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(packet.first);
  }
}
BENCHMARK(buildExtensionCommand)->Arg(256);

class LineReporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false here would stop the benchmarks from running.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The time comes in the benchmark's own unit, which is nanoseconds as long as no
      // registration above sets another.
      std::printf("%s: %.1f ns\n", run.benchmark_name().c_str(), run.GetAdjustedRealTime());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The converter is set up once, outside the timed loops, and must be ready before either
  // benchmark runs.
  if (cm_qztpconv_initialize() != 0) return 1;
  LineReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  cm_qztpconv_finalize();
  benchmark::Shutdown();
  return 0;
}
