// Where a design point of a screen lands in the client's window: the design canvas scaled by one
// factor to fit the client area and centred in it (the engine's show-all policy), with design
// rectangles given as the tables give them (top-left corner from the parent's top-left, y
// downward). Plain values; any thread.
#pragma once

namespace qze2e {

struct WindowPoint {
  int x = 0;
  int y = 0;
};

// A design rectangle on its screen's canvas: top-left corner and size, y downward.
struct DesignRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  // The rectangle of a child placed at (x, y) inside this one.
  DesignRect child(float childX, float childY, float childWidth, float childHeight) const {
    return {x + childX, y + childY, childWidth, childHeight};
  }
  float centreX() const { return x + width / 2; }
  float centreY() const { return y + height / 2; }
};

class ShowAllMapping {
 public:
  ShowAllMapping(int clientWidth, int clientHeight, float designWidth, float designHeight);

  float scale() const { return _scale; }
  // The window pixel under a design point (y downward from the canvas top).
  WindowPoint toWindow(float designX, float designY) const;
  WindowPoint centreOf(const DesignRect& rect) const { return toWindow(rect.centreX(), rect.centreY()); }
  // The window pixel under a label's design point (the tables give labels from the bottom).
  WindowPoint toWindowFromBottom(float designX, float designYFromBottom) const {
    return toWindow(designX, _designHeight - designYFromBottom);
  }
  // The bars beside or above and below the canvas: their thickness in window pixels.
  int sideBar() const;
  int topBar() const;

 private:
  float _designHeight;
  float _scale;
  float _left;
  float _top;
};

}  // namespace qze2e
