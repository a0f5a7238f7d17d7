// QZViewState: the process-wide view transform of the board picture: the zoom, 1 to 6, and
// the pan offsets, how far in pixels of the visible size the picture centre is moved from the
// window centre. The video node's view part writes it; the stroke node and the session model
// read it. Main thread only.
#pragma once

#include "cocos2d.h"

namespace cocos2d {

class QZViewState {
 public:
  QZViewState() = delete;

  static constexpr float kMinZoom = 1.0f;
  static constexpr float kMaxZoom = 6.0f;

  static float getZoom();
  static Vec2 getPanOffset();

  // Zoom 1, pan offsets 0.
  static void reset();
  // Limited to [kMinZoom, kMaxZoom].
  static void setZoom(float zoom);
  static void setPanOffset(const Vec2& offset);

  // A screen point (window coordinates, y upwards) as a position inside the shown picture:
  // x from the picture's left edge, y from its top edge downwards (0 above the picture),
  // with the picture's size on screen. The picture is taken as 16:9, fitted to the director's
  // visible size. Without a visible size the rectangle is empty.
  static Rect convertToDrawRect(const Vec2& screenPoint);
};

}  // namespace cocos2d
