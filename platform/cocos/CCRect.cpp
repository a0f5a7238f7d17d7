/*
 * Tests and joins rectangles by their minimum and maximum edges, assuming sizes that are not
 * negative.
 */
#include "platform/cocos/CCRect.h"

#include <algorithm>

namespace cocos2d {

const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::containsPoint(const Vec2& point) const {
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
  // Apart only when a strict gap exists: spans 0 to 10 and 10 to 20 touch, so they intersect.
  return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
           other.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& other) const {
  float minX = std::min(getMinX(), other.getMinX()), minY = std::min(getMinY(), other.getMinY());
  float maxX = std::max(getMaxX(), other.getMaxX()), maxY = std::max(getMaxY(), other.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace cocos2d
