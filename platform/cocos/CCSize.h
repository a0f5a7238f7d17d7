// Size: a width and a height in points. Value type; any thread.
#pragma once

namespace cocos2d {

// Declared only; the two conversions that need its members are defined in the source file.
class Vec2;

class Size {
 public:
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  // Being constexpr, it lets ZERO be set before any dynamic initialiser runs.
  constexpr Size(float w, float h) : width(w), height(h) {}
  // Explicit, while the conversion to Vec2 is implicit: a Size passes as a Vec2, not the reverse.
  explicit Size(const Vec2& point);

  void setSize(float w, float h) {
    width = w;
    height = h;
  }
  // Exact comparison without tolerance, so sizes reached by different arithmetic may differ.
  bool equals(const Size& other) const { return width == other.width && height == other.height; }
  bool operator==(const Size& other) const { return equals(other); }
  bool operator!=(const Size& other) const { return !equals(other); }
  Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
  Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
  Size operator*(float f) const { return Size(width * f, height * f); }
  Size operator/(float f) const { return Size(width / f, height / f); }
  operator Vec2() const;

  static const Size ZERO;
};

}  // namespace cocos2d
