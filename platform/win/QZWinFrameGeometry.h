// QZWinFrameGeometry: the arithmetic between a window's client area and its frame. The frame
// extents are what the window manager adds around the client area (all 0 until it reports
// them). Reading a window rectangle and placing a window use the same extents, so a rectangle
// saved at exit and restored at the next start gives the same rectangle again. Pure values.
#pragma once

#include "platform/win/QZWinMessages.h"

namespace qzwin {

struct QZWinFrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

struct QZWinClientPlacement {
  int x;  // the client area's top-left corner on the screen
  int y;
  int width;  // the client area's size, at least 1 x 1
  int height;
};

class QZWinFrameGeometry {
 public:
  // The frame rectangle around a client area at (clientX, clientY) of the given size.
  static RECT windowRectOf(const QZWinClientPlacement& client, const QZWinFrameExtents& frame);
  // The client area that a frame at (x, y) of width x height encloses.
  static QZWinClientPlacement clientOf(int x, int y, int width, int height, const QZWinFrameExtents& frame);
};

}  // namespace qzwin
