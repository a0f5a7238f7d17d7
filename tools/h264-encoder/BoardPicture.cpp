/*
 * Paints synthetic I420 pictures: a fixed page of ruled lines and word marks, with a changing
 * window, a moving box and a growing stroke on top. The page is painted once at construction; each
 * picture is a copy of it with the moving parts added for its number. Noise comes from a hash of
 * place and number, so the same size and number give the same picture. Brightness is painted at
 * full size and the two colour planes at half size in both directions.
 */
#include "tools/h264-encoder/BoardPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qztool {

namespace {

// A well-mixed 32-bit hash of a place and a picture number.
uint32_t mix(uint32_t x, uint32_t y, uint32_t n) {
  uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ n * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

// Grain of +-amplitude around `base`.
uint8_t grain(int base, int amplitude, uint32_t hash) {
  // With amplitude 6 the remainder runs from 0 to 12, so the offset runs from -6 to 6. The clamp
  // below keeps the cast from wrapping.
  const int offset = static_cast<int>(hash % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
  return static_cast<uint8_t>(std::clamp(base + offset, 0, 255));
}

void paintPage(I420Picture& p) {
  const int w = p.width, h = p.height;
  // At a height of 1080 the gap is 45 and the marks are 22 high: marks fill rows 11 to 32 of a
  // line and the rule is row 44.
  const int lineGap = std::max(16, h / 24), markHeight = lineGap / 2;
  for (int y = 0; y < h; ++y) {
    const bool ruled = y % lineGap == lineGap - 1;
    const int textRow = y % lineGap;
    const bool inText = y > h / 8 && y < h * 5 / 8 && textRow >= lineGap / 4 && textRow < lineGap / 4 + markHeight;
    for (int x = 0; x < w; ++x) {
      const uint32_t hash = mix(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
      int base = ruled ? 170 : 214;
      // Words: runs of marks broken by gaps, each word's place fixed on the page.
      if (inText && x > w / 16 && x < w * 9 / 16 &&
          mix(static_cast<uint32_t>(x / 24), static_cast<uint32_t>(y / lineGap), 1) % 5 != 0) {
        // About one pixel in three inside a word stays light, which makes the marks ragged.
        base = (hash >> 8) % 3 == 0 ? 200 : 48;
      }
      p.y[static_cast<size_t>(y) * w + x] = grain(base, 6, hash);
    }
  }
  for (int y = 0; y < h / 2; ++y) {
    for (int x = 0; x < w / 2; ++x) {
      const uint32_t hash = mix(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 2);
      p.u[static_cast<size_t>(y) * (w / 2) + x] = grain(126, 2, hash);
      // The shift takes other bits of the hash, so the V grain does not simply repeat the U grain.
      p.v[static_cast<size_t>(y) * (w / 2) + x] = grain(130, 2, hash >> 16);
    }
  }
}

// The right third of the page, upper half: detail that changes with every picture.
void paintMovingWindow(I420Picture& p, int n) {
  const int w = p.width, h = p.height;
  // Clearing the lowest bit makes the edges even, so they fall on whole colour samples. A picture
  // of 1920 by 1080 gets columns 1200 to 1799 and rows 134 to 539, to the right of the text, which
  // ends before column 1080.
  const int left = (w * 5 / 8) & ~1, top = (h / 8) & ~1, right = (w * 15 / 16) & ~1, bottom = (h / 2) & ~1;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // A gradient drifting with the picture, under fresh grain.
      const int base = 60 + ((x + y + 3 * n) % 128);
      // From picture 0 on, n + 3 stays clear of the hash numbers 0, 1 and 2 used for the page.
      p.y[static_cast<size_t>(y) * w + x] =
          grain(base, 12, mix(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(n + 3)));
    }
  }
  for (int y = top / 2; y < bottom / 2; ++y) {
    for (int x = left / 2; x < right / 2; ++x) {
      p.u[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>(96 + (x + n) % 64);
      p.v[static_cast<size_t>(y) * (w / 2) + x] = static_cast<uint8_t>(160 - (y + n) % 64);
    }
  }
}

void paintMovingBox(I420Picture& p, int n) {
  const int w = p.width, h = p.height;
  const int boxWidth = w / 10, boxHeight = h / 9;
  // The box moves 8 pixels per picture and wraps before it would cross the right edge: at a width
  // of 1920 it is 192 wide and is back at the left after 1728 / 8 = 216 pictures.
  const int left = ((n * 8) % (w - boxWidth)) & ~1, top = (h * 2 / 3) & ~1;
  for (int y = top; y < top + boxHeight; ++y) std::memset(&p.y[static_cast<size_t>(y) * w + left], 40, boxWidth);
  for (int y = top / 2; y < (top + boxHeight) / 2; ++y) {
    std::memset(&p.u[static_cast<size_t>(y) * (w / 2) + left / 2], 160, boxWidth / 2);
  }
}

void paintStroke(I420Picture& p, int n) {
  const int w = p.width;
  // The stroke starts at column 20, and the limit of w - 40 leaves 20 columns free on the right.
  const int length = std::min(w - 40, 20 + n * 6);
  const int top = p.height * 7 / 8;
  for (int y = top; y < top + 6; ++y) std::memset(&p.y[static_cast<size_t>(y) * w + 20], 16, length);
}

}  // namespace

BoardPictures::BoardPictures(int width, int height) {
  if (width < 64 || height < 64) return;
  page_ = I420Picture::filled(width, height, 0, 128, 128);
  if (page_.isValid()) paintPage(page_);
}

I420Picture BoardPictures::picture(int n) const {
  I420Picture picture = page_;
  if (!picture.isValid()) return picture;
  paintMovingWindow(picture, n);
  paintMovingBox(picture, n);
  // Restarts the stroke once it nears full length: at a width of 1920 the cycle is 310 pictures
  // and the longest stroke 20 + 309 * 6 = 1874. The max avoids a remainder by zero for widths
  // below 66.
  paintStroke(picture, n % std::max(1, (picture.width - 60) / 6));
  return picture;
}

}  // namespace qztool
