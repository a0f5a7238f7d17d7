// The colour value types: Color3B (RGB bytes), Color4B (RGBA bytes) and Color4F (RGBA floats
// in [0, 1]), with conversions between them. Value types; any thread.
#pragma once

#include <cstdint>

namespace cocos2d {

// Declared ahead because Color3B's converting constructors take both types by reference before
// either is defined.
struct Color4B;
struct Color4F;

struct Color3B {
  uint8_t r = 0, g = 0, b = 0;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
  // Drops alpha without multiplying it in: (200, 100, 50, 0) becomes (200, 100, 50).
  explicit Color3B(const Color4B& color);
  explicit Color3B(const Color4F& color);
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4B {
  // Starts as transparent black, which differs from BLACK, whose alpha is 255.
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
  // Color3B carries no alpha, so the result is opaque unless the caller passes another value.
  explicit Color4B(const Color3B& color, uint8_t alpha = 255) : r(color.r), g(color.g), b(color.b), a(alpha) {}
  explicit Color4B(const Color4F& color);
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color4F() = default;
  // Stores channels as given, without clamping; values outside [0, 1] are cut only on conversion
  // to bytes.
  constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  explicit Color4F(const Color3B& color, float alpha = 1.0f);
  explicit Color4F(const Color4B& color);
  // Compares floats exactly, so colours that differ only by a rounding error are unequal.
  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

}  // namespace cocos2d
