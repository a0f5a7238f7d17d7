// live_picture: how fast the board simulator's live picture (canvas render + H.264 encode) runs
// at 1280x720 and 1920x1080, 30 frames/s, on one thread, while a user writes on the board at a
// user's pace: lines of handwriting-like strokes (the pen moving some 300 board pixels a second,
// lifted between strokes and words, now and then a broad marker stroke), a new page every
// 8 seconds, and going back a page once. Real time needs at least 30 frames/s. Reports the bit
// rate the stream reached, overall and in its busiest second. Prints `name: value unit` lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/LivePicture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 30;
constexpr int kFrames = 24 * kFramesPerSecond;
constexpr int kNewPageEvery = 8 * kFramesPerSecond;

struct Format {
  const char* name;
  uint16_t width, height;
  uint32_t bitrate;
};

// The user at the board, in board coordinates: each frame the pen either moves one step along
// the stroke it is drawing or rests between strokes, or the page turns.
class Writer {
 public:
  explicit Writer(boardsim::BoardCanvas& canvas) : canvas_(canvas) {}

  void step(int frame) {
    if (frame > 0 && frame % kNewPageEvery == 0) {
      canvas_.turnPage("add");
      startPage();
      return;
    }
    // A look back at the page before, and on to the new one again.
    if (frame == kNewPageEvery * 2 + kFramesPerSecond) canvas_.turnPage("prev");
    if (frame == kNewPageEvery * 2 + 2 * kFramesPerSecond) canvas_.turnPage("next");
    if (pause_ > 0) {
      --pause_;
      return;
    }
    drawStep();
  }

 private:
  static constexpr int kStepsAStroke = 36;
  static constexpr int kStrokesAWord = 3;
  static constexpr double kStepX = 3.5;

  void startPage() {
    x_ = 120.0;
    baseline_ = 160.0;
    stroke_ = 0;
    steps_ = 0;
    pause_ = kFramesPerSecond / 2;
  }

  // Loops like joined-up writing: along the line with a swing up and down.
  void drawStep() {
    const double phase = steps_ * 0.7;
    const double fromX = x_, fromY = baseline_ + 28.0 * std::sin(phase) + 10.0 * std::sin(phase * 0.37 + stroke_);
    x_ += kStepX + 2.5 * std::cos(phase);
    const double nextPhase = (steps_ + 1) * 0.7;
    const double toY = baseline_ + 28.0 * std::sin(nextPhase) + 10.0 * std::sin(nextPhase * 0.37 + stroke_);
    const bool marker = stroke_ % 7 == 6;
    const boardsim::InkColour ink = marker ? boardsim::InkColour{250, 200, 0, 128} : boardsim::InkColour{0, 0, 0, 255};
    canvas_.drawSegment(static_cast<int>(fromX), static_cast<int>(fromY), static_cast<int>(x_), static_cast<int>(toY),
                        marker ? 24 : 5, ink, false);
    if (++steps_ < kStepsAStroke) return;
    steps_ = 0;
    ++stroke_;
    pause_ = stroke_ % kStrokesAWord == 0 ? 12 : 4;
    if (stroke_ % kStrokesAWord == 0) x_ += 60.0;
    if (x_ > boardsim::kBoardWidth - 200) {
      x_ = 120.0;
      baseline_ += 110.0;
      if (baseline_ > boardsim::kBoardHeight - 80) baseline_ = 160.0;
    }
  }

  boardsim::BoardCanvas& canvas_;
  double x_ = 120.0, baseline_ = 160.0;
  int stroke_ = 0, steps_ = 0, pause_ = 0;
};

void run(const Format& format) {
  boardsim::BoardCanvas canvas(format.width, format.height);
  boardsim::LivePicture picture(canvas, {format.bitrate, kFramesPerSecond, format.width, format.height}, 60);
  std::string error;
  if (!picture.initialize(error)) {
    std::fprintf(stderr, "live_picture: %s\n", error.c_str());
    return;
  }
  Writer writer(canvas);
  std::vector<double> times;
  std::vector<size_t> frameBytes;
  const auto start = Clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto before = Clock::now();
    writer.step(frame);
    boardsim::FrameRequest request;
    request.idrRequired = frame == 0;
    boardsim::AccessUnit unit;
    frameBytes.push_back(picture.next(request, unit) ? unit.bytes.size() : 0);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
  }
  const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  size_t bytes = 0, busiestSecond = 0;
  for (size_t first = 0; first < frameBytes.size(); ++first) {
    bytes += frameBytes[first];
    size_t second = 0;
    for (size_t n = first; n < std::min(frameBytes.size(), first + kFramesPerSecond); ++n) second += frameBytes[n];
    busiestSecond = std::max(busiestSecond, second);
  }
  std::sort(times.begin(), times.end());
  std::printf("%s_frames_per_second: %.1f frames/s\n", format.name, kFrames * 1000.0 / totalMs);
  std::printf("%s_p50: %.2f ms\n", format.name, times[times.size() / 2]);
  std::printf("%s_p99: %.2f ms\n", format.name, times[times.size() * 99 / 100]);
  std::printf("%s_bitrate: %.0f bit/s (target %u)\n", format.name, bytes * 8.0 * kFramesPerSecond / kFrames,
              format.bitrate);
  std::printf("%s_bitrate_busiest_second: %.0f bit/s\n", format.name, busiestSecond * 8.0);
  std::printf("%s_largest_frame: %zu bytes\n", format.name, *std::max_element(frameBytes.begin(), frameBytes.end()));
  std::printf("%s_pages: %d\n", format.name, canvas.pageCount());
  std::fflush(stdout);
}

}  // namespace

int main() {
  const Format formats[] = {{"live_picture_720p", 1280, 720, 4000000}, {"live_picture_1080p", 1920, 1080, 6000000}};
  for (const Format& format : formats) run(format);
  return 0;
}
