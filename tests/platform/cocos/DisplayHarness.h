// Helpers for the engine tests that draw: a real window under the test display, a bounded
// turn of GTK's main loop, and frames read back from the GL area. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "cocos2d.h"

namespace qztest {

// Opens the main window with a client area of width x height, the design resolution with the
// show-all policy, and makes it the director's view; waits until the area has its size.
cocos2d::GLViewImpl* openWindow(int width, int height, float designWidth, float designHeight);

// Turns the main loop until `done` holds; false when `timeoutMs` ran out first.
bool runMainLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the director until a frame is drawn and returns it; none after `timeoutMs`.
std::optional<cocos2d::FramePixels> captureFrame(cocos2d::GLViewImpl* view, int timeoutMs = 5000);

// A side x side texture of one colour (autoreleased), made from pixels.
cocos2d::Texture2D* solidTexture(int side, const cocos2d::Color4B& colour);

// Each channel of `actual` within `tolerance` of `expected`'s (alpha not compared).
bool colourNear(const cocos2d::Color4B& actual, const cocos2d::Color4B& expected, int tolerance = 2);

struct PixelProbe {
  int x;
  int y;  // frame rows, counted from the top
  cocos2d::Color4B expected;
};

// A test failure, naming the place and the colour found, for each probe that does not match.
void expectPixels(const cocos2d::FramePixels& frame, const std::vector<PixelProbe>& probes, int tolerance = 0);

}  // namespace qztest
