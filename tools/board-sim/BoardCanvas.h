// The simulated board's picture: pages of ink in board space (1920 x 1080) kept at the stream's
// size, strokes drawn into the current page as draw commands arrive, and each video picture
// rendered from the current page with the page number, a fixed mark and a moving liveness block
// on top.
// Any thread; every call takes the canvas lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/BoardSimConfig.h"
#include "tools/h264-encoder/I420Picture.h"

namespace boardsim {

constexpr int kBoardWidth = 1920;
constexpr int kBoardHeight = 1080;

struct InkColour {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// The fixed mark on every picture: a square in a colour no ink uses, centred a quarter of the
// picture's width right of its centre and a quarter of its height above it, where it stays in
// view at the first zoom steps about the centre and moves by a known amount.
constexpr InkColour kFixedMarkColour{255, 0, 255, 255};
constexpr double kFixedMarkX = 0.75;  // the mark's centre from the picture's top-left corner,
constexpr double kFixedMarkY = 0.25;  //   as fractions of its width and height

// Parses "#AARRGGBB"; false for any other text.
bool parseInkColour(const std::string& text, InkColour& out);

// The page number's figure of a digit: 3 x 5 cells, one row per 3 bits (top row in the high
// bits, the high bit of a row on the left).
uint16_t digitGlyph(int digit);

class BoardCanvas {
 public:
  static constexpr int kMaxPages = 20;

  // Stream size: even, at least 16 x 16.
  BoardCanvas(int width, int height, PageNumberPlace pageNumberPlace = PageNumberPlace::kTopLeft);

  // A stroke segment in board coordinates, `width` in board pixels; points may lie off the board
  // (clipped). An eraser paints the background.
  void drawSegment(int x0, int y0, int x1, int y1, int width, const InkColour& colour, bool eraser);
  // "next", "prev" or "add"; false when the page does not change (first/last page, page limit).
  bool turnPage(const std::string& type);
  int pageNumber() const;  // 1-based
  int pageCount() const;
  // The picture for frame number `frame`: the current page, its number, the fixed mark, the
  // liveness block.
  void render(long long frame, qztool::I420Picture& out) const;
  // The page number's figures: the side of a cell in stream pixels, and the top-left corner of
  // a number of `digits` figures (each 3 cells wide, one cell apart).
  int pageNumberCell() const { return std::max(2, height_ / 60); }
  void pageNumberOrigin(int digits, int& left, int& top) const;
  // The fixed mark's side in stream pixels (a multiple of 4).
  int fixedMarkSide() const { return std::max(4, height_ / 24) & ~3; }

 private:
  void paintSegment(qztool::I420Picture& page, double ax, double ay, double bx, double by, double radius,
                    const InkColour& colour) const;

  const int width_;
  const int height_;
  const PageNumberPlace pageNumberPlace_;
  mutable std::mutex mutex_;
  std::vector<qztool::I420Picture> pages_;
  size_t current_ = 0;
};

}  // namespace boardsim
