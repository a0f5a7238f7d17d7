// The program's window as its start-up makes it, for the screens' display tests: the GL view
// at width x height with the 2048 x 1536 design (show-all), the message receiver and the
// window-size service on it, the keyboard focus, a running scene and the built resources.
// Keep the window clear of the screen's centre, where the pointer of the shared test display
// rests: a window under it gets the display's focus changes as other tests' windows come and
// go, and a lost focus hides an open text box. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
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
    ASSERT_TRUE(qz_client_ui::QZUIWindowResize::getInstance()->init());
    focusWindow(view->getWindow());
  }

  // A click on the GL view at a design point (origin bottom-left), as the mouse gives it.
  void clickAtDesign(float x, float y) {
    cocos2d::Vec2 at = cocos2d::Director::getInstance()->convertToUI(cocos2d::Vec2(x, y));
    click(view->getGLArea(), at.x, at.y);
  }

  TempDir data;
  cocos2d::GLViewImpl* view = nullptr;
  qzwin::QZWinMainWindow* main = nullptr;
  cocos2d::Scene* scene = nullptr;
};

}  // namespace qztest
