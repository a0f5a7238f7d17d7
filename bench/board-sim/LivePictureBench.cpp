// live_picture: how fast the board simulator's live picture (canvas render + H.264 encode) runs
// at 1280x720 and 1920x1080, 30 frames/s, with a stroke drawn every frame, on one thread.
// Real time needs at least 30 frames/s. Prints `name: value unit` lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/LivePicture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;

struct Format {
  const char* name;
  uint16_t width, height;
  uint32_t bitrate;
};

void run(const Format& format) {
  boardsim::BoardCanvas canvas(format.width, format.height);
  boardsim::LivePicture picture(canvas, {format.bitrate, 30, format.width, format.height}, 60);
  std::string error;
  if (!picture.initialize(error)) {
    std::fprintf(stderr, "live_picture: %s\n", error.c_str());
    return;
  }
  std::vector<double> times;
  size_t bytes = 0;
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto before = Clock::now();
    canvas.drawSegment(100 + frame * 5, 300 + frame % 200, 105 + frame * 5, 305 + frame % 200, 10, {0, 0, 0, 255},
                       false);
    boardsim::FrameRequest request;
    request.idrRequired = frame == 0;
    boardsim::AccessUnit unit;
    if (picture.next(request, unit)) bytes += unit.bytes.size();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
  }
  const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::sort(times.begin(), times.end());
  std::printf("%s_frames_per_second: %.1f frames/s\n", format.name, kFrames * 1000.0 / totalMs);
  std::printf("%s_p50: %.2f ms\n", format.name, times[times.size() / 2]);
  std::printf("%s_p99: %.2f ms\n", format.name, times[times.size() * 99 / 100]);
  std::printf("%s_bitrate: %.0f bit/s\n", format.name, bytes * 8.0 * 30 / kFrames);
}

}  // namespace

int main() {
  const Format formats[] = {{"live_picture_720p", 1280, 720, 4000000}, {"live_picture_1080p", 1920, 1080, 6000000}};
  for (const Format& format : formats) run(format);
  return 0;
}
