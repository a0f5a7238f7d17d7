// Touch: one finger (or the mouse) on the window. setTouchInfo takes UI coordinates (window
// pixels, y down); the locations come back in GL coordinates (design points, y up) through
// the director's view. On the first setTouchInfo the previous location equals the location.
// Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

class Touch : public Ref {
 public:
  Touch() = default;

  void setTouchInfo(int id, float x, float y);
  int getID() const { return _id; }
  int getId() const { return _id; }
  Vec2 getLocation() const;
  Vec2 getPreviousLocation() const;
  Vec2 getStartLocation() const;
  // Location minus previous location, in GL coordinates.
  Vec2 getDelta() const;
  const Vec2& getLocationInView() const { return _point; }
  const Vec2& getPreviousLocationInView() const { return _prevPoint; }
  const Vec2& getStartLocationInView() const { return _startPoint; }

 private:
  int _id = 0;
  bool _startPointCaptured = false;
  Vec2 _startPoint;
  Vec2 _point;
  Vec2 _prevPoint;
};

}  // namespace cocos2d
