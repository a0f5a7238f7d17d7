#include "DisplayHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace qztest {

namespace {

gboolean wakeUp(gpointer) { return G_SOURCE_CONTINUE; }

// The GL driver keeps no threads of its own: the software rasteriser draws on the calling
// thread and compiled shaders are not cached on disk (by a thread that may be writing while
// LeakSanitizer stops the world, which then crashes; nor do tests write to the user's cache).
const bool kNoDriverThreads =
    setenv("LP_NUM_THREADS", "0", 0) == 0 && setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0;

}  // namespace

cocos2d::GLViewImpl* openWindow(int width, int height, float designWidth, float designHeight) {
  using namespace cocos2d;
  auto size = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  GLViewImpl* view = GLViewImpl::createWithRect("engine test", size);
  view->setDesignResolutionSize(designWidth, designHeight, ResolutionPolicy::SHOW_ALL);
  Director::getInstance()->setOpenGLView(view);
  runMainLoopUntil([view, width, height] {
    return gtk_widget_get_allocated_width(view->getGLArea()) == width &&
           gtk_widget_get_allocated_height(view->getGLArea()) == height;
  });
  return view;
}

cocos2d::Texture2D* solidTexture(int side, const cocos2d::Color4B& colour) {
  using namespace cocos2d;
  std::vector<unsigned char> rgba;
  for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
  auto* texture = new Texture2D();
  texture->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), Texture2D::PixelFormat::RGBA8888, side, side,
                        Size(static_cast<float>(side), static_cast<float>(side)));
  texture->autorelease();
  return texture;
}

bool runMainLoopUntil(const std::function<bool()>& done, int timeoutMs) {
  // A short timer keeps the loop from blocking when nothing else happens.
  guint timer = g_timeout_add(5, wakeUp, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(timer);
  return held;
}

std::optional<cocos2d::FramePixels> captureFrame(cocos2d::GLViewImpl* view, int timeoutMs) {
  std::optional<cocos2d::FramePixels> frame;
  view->captureNextFrame([&frame](const cocos2d::FramePixels& pixels) { frame = pixels; });
  runMainLoopUntil([&frame] { return frame.has_value(); }, timeoutMs);
  return frame;
}

bool colourNear(const cocos2d::Color4B& actual, const cocos2d::Color4B& expected, int tolerance) {
  return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}

void expectPixels(const cocos2d::FramePixels& frame, const std::vector<PixelProbe>& probes, int tolerance) {
  for (const PixelProbe& probe : probes) {
    cocos2d::Color4B actual = frame.at(probe.x, probe.y);
    EXPECT_TRUE(colourNear(actual, probe.expected, tolerance))
        << "at (" << probe.x << ", " << probe.y << "): " << int(actual.r) << " " << int(actual.g) << " "
        << int(actual.b) << ", expected " << int(probe.expected.r) << " " << int(probe.expected.g) << " "
        << int(probe.expected.b);
  }
}

}  // namespace qztest
