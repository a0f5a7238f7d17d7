/*
 * Keeps the board's pages as I420 pictures and paints into them. Strokes arrive in board
 * coordinates, are scaled to the stream size and blended permanently into the current page; render
 * copies that page and puts the number, the mark and the moving block on the copy only. Pages are
 * added but never removed, so there is at least one and current_ is a valid index. The mutex
 * covers pages_ and current_; the sizes are constant and are read without it.
 */
#include "tools/board-sim/BoardCanvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace boardsim {

namespace {

struct Yuv {
  uint8_t y, u, v;
};

// BT.601 studio range, as a decoder shows it.
Yuv toYuv(const InkColour& c) {
  const auto clamp = [](double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
  return {clamp(16 + (65.738 * c.red + 129.057 * c.green + 25.064 * c.blue) / 256),
          clamp(128 + (-37.945 * c.red - 74.494 * c.green + 112.439 * c.blue) / 256),
          clamp(128 + (112.439 * c.red - 94.154 * c.green - 18.285 * c.blue) / 256)};
}

const InkColour kPaper{255, 255, 255, 255};
const InkColour kFigure{40, 40, 40, 255};

// Alpha 255 replaces the old value and 0 keeps it. Paper 235 under black 16 at alpha 128 gives
// (235 * 127 + 16 * 128) / 255 = 125.
uint8_t blend(uint8_t under, uint8_t over, int alpha) {
  return static_cast<uint8_t>((under * (255 - alpha) + over * alpha) / 255);
}

void fillRect(qztool::I420Picture& picture, int left, int top, int right, int bottom, const InkColour& colour) {
  const Yuv ink = toYuv(colour);
  // Edges go down to even pixels because one chroma sample covers a 2x2 block. Rectangles that
  // share an edge round it alike and leave no gap: 30-45 and 45-60 become 30-44 and 44-60.
  // Clamping right to at least left makes a rectangle off the picture empty rather than negative
  // in size.
  left = std::clamp(left & ~1, 0, picture.width);
  right = std::clamp(right & ~1, left, picture.width);
  top = std::clamp(top & ~1, 0, picture.height);
  bottom = std::clamp(bottom & ~1, top, picture.height);
  for (int row = top; row < bottom; ++row)
    std::fill_n(picture.y.begin() + static_cast<long>(row) * picture.width + left, right - left, ink.y);
  const int chromaWidth = picture.width / 2;
  for (int row = top / 2; row < bottom / 2; ++row) {
    std::fill_n(picture.u.begin() + static_cast<long>(row) * chromaWidth + left / 2, (right - left) / 2, ink.u);
    std::fill_n(picture.v.begin() + static_cast<long>(row) * chromaWidth + left / 2, (right - left) / 2, ink.v);
  }
}

// Digits 0-9 as 3 x 5 cells, one row per 3 bits (top row first, high bit left).
const uint16_t kDigits[10] = {075557, 022222, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};

// The text must hold digits only, as each character indexes the table. The top left cell is bit 14
// and the bottom right one bit 0; a figure advances 4 cells, 3 for itself and 1 for the gap.
void drawNumber(qztool::I420Picture& picture, const std::string& text, int left, int top, int cell) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint16_t glyph = kDigits[text[i] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (glyph >> ((4 - row) * 3 + (2 - column)) & 1) {
          const int x = left + static_cast<int>(i) * 4 * cell + column * cell;
          fillRect(picture, x, top + row * cell, x + cell, top + (row + 1) * cell, kFigure);
        }
  }
}

}  // namespace

bool parseInkColour(const std::string& text, InkColour& out) {
  if (text.size() != 9 || text[0] != '#') return false;
  // strtoul alone would accept signs or spaces and stop quietly at a bad character, so all eight
  // digits are checked first. On failure out is left as it was.
  if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return false;
  const unsigned long value = std::strtoul(text.c_str() + 1, nullptr, 16);
  // Alpha comes first in the text: "#80FF0000" is red 255 at alpha 128.
  out = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
         static_cast<uint8_t>(value >> 24)};
  return true;
}

uint16_t digitGlyph(int digit) { return digit >= 0 && digit <= 9 ? kDigits[digit] : 0; }

BoardCanvas::BoardCanvas(int width, int height, PageNumberPlace pageNumberPlace)
    : width_(width), height_(height), pageNumberPlace_(pageNumberPlace) {
  const Yuv paper = toYuv(kPaper);
  pages_.push_back(qztool::I420Picture::filled(width_, height_, paper.y, paper.u, paper.v));
}

namespace {

// Distance squared from (px, py) to the segment a-b.
double distanceSquared(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  // t is the place on the segment nearest the point, held to 0..1 so that stroke ends are round. A
  // segment of no length uses its single point, which makes a dot and avoids dividing by zero.
  const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
  const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return ex * ex + ey * ey;
}

}  // namespace

// Every pixel within `radius` of the segment is inked once, so half-transparent ink blends once.
void BoardCanvas::paintSegment(qztool::I420Picture& page, double ax, double ay, double bx, double by, double radius,
                               const InkColour& colour) const {
  const Yuv ink = toYuv(colour);
  // Clamped as doubles first: coordinates from a command may lie far outside any int range.
  const auto within = [](double value, int last) { return static_cast<int>(std::clamp(value, 0.0, double(last))); };
  // Clamping leaves at least one row and column even for a segment wholly off the page; the
  // distance test then rejects those pixels.
  const int top = within(std::floor(std::min(ay, by) - radius), height_ - 1);
  const int bottom = within(std::ceil(std::max(ay, by) + radius), height_ - 1);
  const int left = within(std::floor(std::min(ax, bx) - radius), width_ - 1);
  const int right = within(std::ceil(std::max(ax, bx) + radius), width_ - 1);
  if (std::max(ay, by) + radius < 0 || std::max(ax, bx) + radius < 0) return;
  const double limit = radius * radius;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      if (distanceSquared(x + 0.5, y + 0.5, ax, ay, bx, by) > limit) continue;
      uint8_t& luma = page.y[static_cast<size_t>(y) * width_ + x];
      luma = blend(luma, ink.y, colour.alpha);
      // One pixel in each 2x2 block speaks for the shared chroma sample. Without this,
      // half-transparent ink would blend into it up to four times.
      if (x % 2 == 0 && y % 2 == 0) {
        const size_t chroma = static_cast<size_t>(y / 2) * (width_ / 2) + x / 2;
        page.u[chroma] = blend(page.u[chroma], ink.u, colour.alpha);
        page.v[chroma] = blend(page.v[chroma], ink.v, colour.alpha);
      }
    }
}

void BoardCanvas::drawSegment(int x0, int y0, int x1, int y1, int width, const InkColour& colour, bool eraser) {
  const double scaleX = static_cast<double>(width_) / kBoardWidth;
  const double scaleY = static_cast<double>(height_) / kBoardHeight;
  // No pixel centre is farther than about 0.71 from a point on the page, so a radius of 0.75 lets
  // even the thinnest stroke mark some luma. At 1280 wide, width 2 scales to 0.67 and is raised,
  // while width 20 gives 6.67.
  const double radius = std::max(0.75, width * scaleX / 2);
  std::lock_guard<std::mutex> lock(mutex_);
  paintSegment(pages_[current_], x0 * scaleX, y0 * scaleY, x1 * scaleX, y1 * scaleY, radius, eraser ? kPaper : colour);
}

bool BoardCanvas::turnPage(const std::string& type) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (type == "next" && current_ + 1 < pages_.size()) {
    ++current_;
    return true;
  }
  if (type == "prev" && current_ > 0) {
    --current_;
    return true;
  }
  // A new page goes at the end and becomes current, even when an earlier page was showing.
  if (type == "add" && pages_.size() < kMaxPages) {
    const Yuv paper = toYuv(kPaper);
    pages_.push_back(qztool::I420Picture::filled(width_, height_, paper.y, paper.u, paper.v));
    current_ = pages_.size() - 1;
    return true;
  }
  return false;
}

int BoardCanvas::pageNumber() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(current_) + 1;
}

int BoardCanvas::pageCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(pages_.size());
}

void BoardCanvas::pageNumberOrigin(int digits, int& left, int& top) const {
  const int cell = pageNumberCell();
  top = cell * 2;
  // A number of n figures is 4n - 1 cells wide, as the last has no gap after it. At 1920x1080 the
  // cell is 18, so two figures centred start at 960 - 63 = 897.
  left = pageNumberPlace_ == PageNumberPlace::kTopCentre ? width_ / 2 - (digits * 4 - 1) * cell / 2 : cell * 2;
}

void BoardCanvas::render(long long frame, qztool::I420Picture& out) const {
  int number;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock is held just for the copy; all the overlays are drawn after it, so strokes wait as
    // briefly as possible.
    out = pages_[current_];
    number = static_cast<int>(current_) + 1;
  }
  const std::string text = std::to_string(number);
  const int cell = pageNumberCell();
  int numberLeft;
  int numberTop;
  pageNumberOrigin(static_cast<int>(text.size()), numberLeft, numberTop);
  drawNumber(out, text, numberLeft, numberTop, cell);
  const int side = fixedMarkSide();
  const int markLeft = static_cast<int>(width_ * kFixedMarkX) - side / 2;
  const int markTop = static_cast<int>(height_ * kFixedMarkY) - side / 2;
  fillRect(out, markLeft, markTop, markLeft + side, markTop + side, kFixedMarkColour);
  const int block = std::max(2, height_ / 12) & ~1;
  const int travel = std::max(2, width_ - block);
  // The block moves a fixed step per frame and wraps before the right edge. At 1920x1080 the block
  // is 90, the step 21 and the travel 1830, so frame 100 puts it at 2100 % 1830 = 270.
  const int left = static_cast<int>(frame * std::max(2, width_ / 90) % travel);
  fillRect(out, left, height_ - block - cell * 2, left + block, height_ - cell * 2, kFigure);
}

}  // namespace boardsim
