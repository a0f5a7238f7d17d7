/*
 * Makes, paints and checks pictures held as three separate planes. Each chroma sample covers a 2x2
 * block of luma, so the functions work with even sizes and rows and halve them for u and v.
 */
#include "tools/h264-encoder/I420Picture.h"

#include <algorithm>
#include <cstring>

namespace qztool {

I420Picture I420Picture::filled(int width, int height, uint8_t yValue, uint8_t uValue, uint8_t vValue) {
  I420Picture picture;
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) return picture;
  picture.width = width;
  picture.height = height;
  // The cast comes before the multiplication so that the product is computed in size_t and not in
  // int.
  picture.y.assign(static_cast<size_t>(width) * height, yValue);
  picture.u.assign(static_cast<size_t>(width / 2) * (height / 2), uValue);
  picture.v.assign(static_cast<size_t>(width / 2) * (height / 2), vValue);
  return picture;
}

void I420Picture::fillRows(int top, int bottom, uint8_t yValue, uint8_t uValue, uint8_t vValue) {
  // Clearing the lowest bit rounds odd rows down: 49 becomes 48, which is chroma row 24. Taking
  // top as the lower limit for bottom makes a reversed range empty, not negative.
  top = std::clamp(top & ~1, 0, height);
  bottom = std::clamp(bottom & ~1, top, height);
  const size_t chromaWidth = static_cast<size_t>(width / 2);
  std::memset(y.data() + static_cast<size_t>(top) * width, yValue, static_cast<size_t>(bottom - top) * width);
  std::memset(u.data() + top / 2 * chromaWidth, uValue, (bottom - top) / 2 * chromaWidth);
  std::memset(v.data() + top / 2 * chromaWidth, vValue, (bottom - top) / 2 * chromaWidth);
}

bool I420Picture::isValid() const {
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0) return false;
  const size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
  return y.size() == static_cast<size_t>(width) * height && u.size() == chroma && v.size() == chroma;
}

}  // namespace qztool
