// The program's window as its start-up makes it, for the screens' display tests: the GL view
// at width x height with the 2048 x 1536 design (show-all), the message receiver and the
// window-size service on it, the keyboard focus, a running scene and the built resources.
// Keep the window clear of the screen's centre, where the pointer of the shared test display
// rests: a window under it gets the display's focus changes as other tests' windows come and
// go, and a lost focus hides an open text box. Closing the window ends the editing of a focused
// box, which its field reports up the view chain: declare the window after what the views
// report to. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "platform/win/QZWinMainWindow.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/win/EditControlDriving.h"
#include "tests/support/TestSupport.h"

namespace qztest {

class ProgramWindow {
 public:
  ProgramWindow() = default;
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;
  ~ProgramWindow() {
    if (view != nullptr && !cocos2d::Director::getInstance()->isEnded()) view->end();
    runMainLoopUntil([] { return false; }, 50);
  }

  // Call with ASSERT_NO_FATAL_FAILURE.
  void open(int width, int height) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    useDataFolder(data.path());
    std::filesystem::create_directories(data.path() + "/Mardo/KRTClient");
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    view = cocos2d::GLViewImpl::createWithRect("program window", cocos2d::Rect(0, 0, width, height));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(2048, 1536, cocos2d::ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(runMainLoopUntil([this, width] { return gtk_widget_get_allocated_width(view->getGLArea()) == width; }));
    scene = startRunningScene();
    ASSERT_TRUE(qz_client_ui::QZUIMessageReceiver::getInstance()->init());
    main = qzwin::QZWinMainWindow::getInstance();
    // The service restores the saved rectangle (800 x 600 until one is saved): save this one.
    qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT, "0");
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP, "0");
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, std::to_string(width).c_str());
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, std::to_string(height).c_str());
    ASSERT_TRUE(qz_client_ui::QZUIWindowResize::getInstance()->init());
    ASSERT_TRUE(
        runMainLoopUntil([this, height] { return gtk_widget_get_allocated_height(view->getGLArea()) == height; }));
    focusWindow(view->getWindow());
  }

  // A click on the GL view at a design point (origin bottom-left), as the mouse gives it.
  void clickAtDesign(float x, float y) {
    cocos2d::Vec2 at = cocos2d::Director::getInstance()->convertToUI(cocos2d::Vec2(x, y));
    click(view->getGLArea(), at.x, at.y);
  }

  // The whole window as it shows now (the GL picture with the native boxes over it), also
  // written to `pngPath` when one is given.
  cocos2d::FramePixels drawWindow(const std::string& pngPath = "") {
    captureFrame(view);
    runMainLoopUntil([] { return false; }, 100);
    GtkWidget* window = GTK_WIDGET(view->getWindow());
    int width = gtk_widget_get_allocated_width(window);
    int height = gtk_widget_get_allocated_height(window);
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(shot);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
    cairo_surface_flush(shot);
    if (!pngPath.empty()) {
      std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path());
      cairo_surface_write_to_png(shot, pngPath.c_str());
    }
    cocos2d::FramePixels frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    // FramePixels keeps the bottom row first.
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      uint8_t* out = frame.rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
      for (int x = 0; x < width; ++x) {
        out[x * 4] = static_cast<uint8_t>(row[x] >> 16);
        out[x * 4 + 1] = static_cast<uint8_t>(row[x] >> 8);
        out[x * 4 + 2] = static_cast<uint8_t>(row[x]);
        out[x * 4 + 3] = 255;
      }
    }
    cairo_surface_destroy(shot);
    return frame;
  }

  // A probe at a design point measured from the top-left, in window pixels.
  static PixelProbe atDesign(float x, float yFromTop, const cocos2d::Color4B& expected) {
    cocos2d::Vec2 at = cocos2d::Director::getInstance()->convertToUI(cocos2d::Vec2(x, 1536.0f - yFromTop));
    return {static_cast<int>(at.x), static_cast<int>(at.y), expected};
  }

  TempDir data;
  cocos2d::GLViewImpl* view = nullptr;
  qzwin::QZWinMainWindow* main = nullptr;
  cocos2d::Scene* scene = nullptr;
};

}  // namespace qztest
