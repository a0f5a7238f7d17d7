// A window without a display for the window-services tests: a client area on a screen, with
// frame extents as a window manager would report them, using the same frame arithmetic as the
// GTK window. Main thread only.
#pragma once

#include "platform/win/QZWinFrameGeometry.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qztest {

class FakeWindowQueries : public qzwin::QZWinWindowQueries {
 public:
  FakeWindowQueries(int screenWidth, int screenHeight) : screenWidth(screenWidth), screenHeight(screenHeight) {}

  bool getClientRect(RECT* rect) override {
    *rect = readable ? RECT{0, 0, client.width, client.height} : RECT{0, 0, 0, 0};
    return readable;
  }
  bool getWindowRect(RECT* rect) override {
    *rect = readable ? qzwin::QZWinFrameGeometry::windowRectOf(client, frame) : RECT{0, 0, 0, 0};
    return readable;
  }
  bool screenToClient(POINT* point) override {
    point->x -= client.x;
    point->y -= client.y;
    return readable;
  }
  bool setWindowPos(int x, int y, int width, int height) override {
    client = qzwin::QZWinFrameGeometry::clientOf(x, y, width, height, frame);
    return true;
  }
  void setMinClientSize(int width, int height) override {
    minWidth = width;
    minHeight = height;
  }
  int getScreenWidth() override { return screenWidth; }
  int getScreenHeight() override { return screenHeight; }
  int getVerticalDpi() override { return 96; }

  int screenWidth;
  int screenHeight;
  qzwin::QZWinClientPlacement client{100, 80, 1024, 576};
  qzwin::QZWinFrameExtents frame;
  // False: the rectangles cannot be read, as before the window is realised.
  bool readable = true;
  int minWidth = 0;
  int minHeight = 0;
};

}  // namespace qztest
