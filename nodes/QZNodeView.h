// QZNodeView: the video node's zoom and pan. It turns pinch and pan gestures (window
// coordinates, y upwards) into the process-wide view state and keeps what the gestures start
// from: the zoom and the offsets when the last gesture ended, the vertical base of the
// layout, the pinch start and the last pan point. Constructing one resets the view state.
// Main thread only.
#pragma once

#include "cocos2d.h"

namespace cocos2d {

class QZNodeView {
 public:
  QZNodeView();

  // What a pinch by `factor` from the saved scale gives: the zoom, and the factor by which
  // the picture's offsets grow, both kept inside the zoom range.
  struct PinchStep {
    float zoom;
    float factor;
  };
  static PinchStep stepPinch(float savedScale, float factor);

  void pinchBegan(float x, float y);
  void pinchMoved(float factor);
  void pinchEnded();
  void panBegan(float x, float y);
  void panMoved(float x, float y);
  void panEnded();

  // Seeds the layout's vertical offset of the picture centre: it is added to the pan offset
  // y, kept as the saved offsets, and the vertical pan limit is centred on it.
  void setLayoutOffsetY(float offset);

  // The picture's rectangle in window coordinates (y upwards) at the saved scale and offsets,
  // as wide as the window at scale 1 and 16:9.
  Rect getDrawRect() const;

  float getSavedScale() const { return savedScale_; }
  Vec2 getSavedOffset() const { return savedOffset_; }
  float getVerticalBase() const { return verticalBase_; }

 private:
  // Stores `offset` as the pan offsets, kept inside what the zoom allows around the centre
  // and the vertical base.
  void clampAndStore(const Vec2& offset) const;

  float savedScale_ = 1.0f;
  Vec2 savedOffset_;
  float verticalBase_ = 0.0f;
  Vec2 pinchStart_;
  Vec2 panLast_;
};

}  // namespace cocos2d
