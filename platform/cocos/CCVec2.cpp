/*
 * Defines the shared constants and the longer vector maths; the segment test and the crossing
 * point both build on isLineIntersect.
 */
#include "platform/cocos/CCVec2.h"

#include <cmath>

namespace cocos2d {

// The constexpr constructor makes these constants ready before any dynamic static initialiser
// runs.
const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::length() const { return std::sqrt(lengthSquared()); }

Vec2 Vec2::getNormalized() const {
  float n = length();
  return n == 0.0f ? *this : *this / n;
}

bool Vec2::fuzzyEquals(const Vec2& other, float variance) const {
  return std::fabs(x - other.x) <= variance && std::fabs(y - other.y) <= variance;
}

bool Vec2::isLineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s, float* t) {
  Vec2 ab = b - a, cd = d - c, ac = c - a;
  // For A(0,0), B(4,0), C(2,-1), D(2,3) the denominator is 16, s = 8/16 = 0.5 and t = 4/16 = 0.25,
  // which both give the point (2,0).
  float denominator = ab.cross(cd);
  // Also zero when A equals B or C equals D; *s and *t are then left untouched.
  if (denominator == 0.0f) return false;
  if (s != nullptr) *s = ac.cross(cd) / denominator;
  if (t != nullptr) *t = ac.cross(ab) / denominator;
  return true;
}

bool Vec2::isSegmentIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  float s = 0.0f, t = 0.0f;
  return isLineIntersect(a, b, c, d, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

Vec2 Vec2::getIntersectPoint(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  float s = 0.0f;
  // A real crossing at the origin gives the same result; call isLineIntersect to tell them apart.
  if (!isLineIntersect(a, b, c, d, &s)) return Vec2::ZERO;
  return a + (b - a) * s;
}

}  // namespace cocos2d
