/*
 * Converts colours between bytes and floats and defines the named constants. Channels convert one
 * by one through the two helpers, and a byte that goes to float and back returns unchanged. The
 * constants use constexpr constructors with constant arguments, so they are ready before dynamic
 * initialisation runs.
 */
#include "platform/cocos/CCColor.h"

#include <algorithm>

namespace cocos2d {

namespace {

// Clamps first, because casting a float beyond the byte's range is undefined. The cast drops the
// fraction, so adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.5 is cut to 1 and
// gives 255.
uint8_t toByte(float channel) { return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

float toFloat(uint8_t channel) { return channel / 255.0f; }

}  // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}
Color3B::Color3B(const Color4F& color) : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)) {}

Color4B::Color4B(const Color4F& color)
    : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)), a(toByte(color.a)) {}

Color4F::Color4F(const Color3B& color, float alpha)
    : r(toFloat(color.r)), g(toFloat(color.g)), b(toFloat(color.b)), a(alpha) {}
Color4F::Color4F(const Color4B& color)
    : r(toFloat(color.r)), g(toFloat(color.g)), b(toFloat(color.b)), a(toFloat(color.a)) {}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
// Green 0.5 converts to byte 128, so this colour turned into a Color4B does not equal
// Color4B::ORANGE, whose green is 127.
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

}  // namespace cocos2d
