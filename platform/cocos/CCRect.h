// Rect: an origin (bottom-left corner) and a size. Edges belong to the rectangle: a point on
// an edge is contained. Value type; any thread.
#pragma once

#include "platform/cocos/CCSize.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

class Rect {
 public:
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  void setRect(float x, float y, float width, float height) {
    origin.set(x, y);
    size.setSize(width, height);
  }
  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }

  bool equals(const Rect& other) const { return origin == other.origin && size == other.size; }
  bool operator==(const Rect& other) const { return equals(other); }
  bool containsPoint(const Vec2& point) const;
  bool intersectsRect(const Rect& other) const;
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& other) const;

  static const Rect ZERO;
};

}  // namespace cocos2d
