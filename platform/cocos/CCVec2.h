// Vec2: a 2D point or vector of floats, with the line and segment intersection tests the
// engine offers. Value type; any thread.
#pragma once

namespace cocos2d {

class Vec2 {
 public:
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

  void set(float xx, float yy) {
    x = xx;
    y = yy;
  }
  bool isZero() const { return x == 0.0f && y == 0.0f; }
  float length() const;
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& other) const { return (*this - other).length(); }
  float dot(const Vec2& other) const { return x * other.x + y * other.y; }
  float cross(const Vec2& other) const { return x * other.y - y * other.x; }
  // The unit vector in this direction; the zero vector stays zero.
  Vec2 getNormalized() const;
  bool equals(const Vec2& other) const { return x == other.x && y == other.y; }
  bool fuzzyEquals(const Vec2& other, float variance) const;

  Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
  Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
  Vec2 operator-() const { return Vec2(-x, -y); }
  Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
  Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
  Vec2& operator+=(const Vec2& v) { return *this = *this + v; }
  Vec2& operator-=(const Vec2& v) { return *this = *this - v; }
  Vec2& operator*=(float s) { return *this = *this * s; }
  bool operator==(const Vec2& v) const { return equals(v); }
  bool operator!=(const Vec2& v) const { return !equals(v); }

  // Lines AB and CD: true unless they are parallel (collinear ones included); *s and *t are
  // the hit's parameters along AB and CD (hit = A + (B - A) * s).
  static bool isLineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s = nullptr,
                              float* t = nullptr);
  // Segments AB and CD meet, end points included; parallel segments never do.
  static bool isSegmentIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  // Where lines AB and CD cross; (0, 0) for parallel lines.
  static Vec2 getIntersectPoint(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 UNIT_X;
  static const Vec2 UNIT_Y;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

}  // namespace cocos2d
