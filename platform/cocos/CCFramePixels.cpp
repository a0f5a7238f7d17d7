/*
 * Reads single pixels out of a captured frame, turning a row counted from the top into the
 * buffer's order.
 */
#include "platform/cocos/CCFramePixels.h"

#include <cstddef>

namespace cocos2d {

Color4B FramePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color4B();
  // In a frame 4 wide and 3 high, (1, 0) lies in buffer row 2: (2 * 4 + 1) * 4 = 36.
  size_t offset = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color4B(rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]);
}

}  // namespace cocos2d
