/*
 * Defines the Size members that need the full Vec2, and the zero constant.
 */
#include "platform/cocos/CCSize.h"

#include "platform/cocos/CCVec2.h"

namespace cocos2d {

const Size Size::ZERO(0.0f, 0.0f);

Size::Size(const Vec2& point) : width(point.x), height(point.y) {}

Size::operator Vec2() const { return Vec2(width, height); }

}  // namespace cocos2d
