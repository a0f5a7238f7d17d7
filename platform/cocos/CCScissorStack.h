// ScissorStack: the clipping rectangles of the layouts being drawn, in frame-buffer pixels,
// each one pushed intersected with the one around it. A layout's begin and end commands push
// or pop and apply, and the GL state cache's resting state applies it too, so a clip holds
// across all the commands queued between a layout's begin and end. Main thread only (GL runs
// there).
#pragma once

#include "platform/cocos/CCRect.h"

namespace cocos2d {

class GLView;

class ScissorStack {
 public:
  // A rectangle in world (design) points as frame-buffer pixels of `view`: through the view's
  // scale and letter-box viewport, then `pixelsPerPoint` device pixels per window pixel, edges
  // rounded to whole pixels. Without a view the points are pixels.
  static Rect toFrameBuffer(const Rect& worldRect, const GLView* view, float pixelsPerPoint);
  static void push(const Rect& frameBufferRect);
  static void pop();
  static bool isActive();
  // The innermost rectangle; meaningful only while active.
  static Rect current();
  // Sets GL's scissor to the innermost rectangle, or switches it off when there is none.
  static void apply();
};

}  // namespace cocos2d
