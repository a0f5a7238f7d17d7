// FramePixels: one drawn frame read back from the window's frame buffer (device pixels),
// for tests that check what was drawn. Value type; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cocos/CCColor.h"

namespace cocos2d {

struct FramePixels {
  int width = 0;
  int height = 0;
  // RGBA rows as GL reads them: the bottom row first.
  std::vector<uint8_t> rgba;

  // The pixel at column x and row y counted from the top, as in window coordinates;
  // transparent black outside the frame.
  Color4B at(int x, int y) const;
};

}  // namespace cocos2d
