// QZWinWindowQueries: what the Windows integration asks of its main window and screen —
// client and window rectangles, screen points in client coordinates, placing the window, the
// minimum client size, the primary screen's size and vertical dots per inch. The GTK window answers for real; tests use
// a fake. Main thread only.
#pragma once

#include "platform/win/QZWinMessages.h"

namespace qzwin {

class QZWinWindowQueries {
 public:
  virtual ~QZWinWindowQueries() = default;
  // Client area: origin (0, 0), its size in pixels.
  virtual bool getClientRect(RECT* rect) = 0;
  // The window's frame in screen coordinates (the client area plus the frame extents).
  virtual bool getWindowRect(RECT* rect) = 0;
  // Makes a point on the screen relative to the client area's top-left corner, in place.
  virtual bool screenToClient(POINT* point) = 0;
  // Places the frame's top-left corner at (x, y) and makes the whole window width x height.
  virtual bool setWindowPos(int x, int y, int width, int height) = 0;
  // The smallest client area the user can drag the window to.
  virtual void setMinClientSize(int width, int height) = 0;
  virtual int getScreenWidth() = 0;
  virtual int getScreenHeight() = 0;
  virtual int getVerticalDpi() = 0;
};

}  // namespace qzwin
