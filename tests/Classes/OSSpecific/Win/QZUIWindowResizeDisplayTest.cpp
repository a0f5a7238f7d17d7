/*
 * Runs the window-size service against a real GTK window and main loop, from the saved rectangle
 * at start-up to the rectangle written back on close. SetUp stores 100,50,900,650 in the
 * configuration and opens a smaller view of 480 x 360; startService then initialises the service
 * and waits until window and view have both taken the saved size. GTK applies geometry changes
 * from its main loop, so the tests wait on conditions where a real resize is under way. The first
 * test leaves the service out and looks only at what the receiver sets up.
 */
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/OSSpecific/Win/QZUIMainWindow.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/win/RectText.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;
using qz_client::QZCCUClientConfig;
using qzwin::QZWinMessageBus;

namespace {

// Registered after the window-size service: sees the view as that service left it.
class ViewAtSize : public QZUIWindowMessageListener {
 public:
  int notifyWindowMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_SIZE) viewports.push_back(cocos2d::Director::getInstance()->getOpenGLView()->getViewPortRect());
    return 0;
  }
  std::vector<cocos2d::Rect> viewports;
};

class QZUIWindowResizeDisplayTest : public ::testing::Test {
 protected:
  // The program's start-up order: the view, its design, the receiver, the window-size service.
  void SetUp() override {
    // The data folder is redirected before the configuration is first fetched here, so the values
    // below go to the test's own directory.
    qztest::useDataFolder(data.path());
    std::filesystem::create_directories(data.path() + "/Mardo/KRTClient");
    QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT, "100");
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP, "50");
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, "900");
    config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, "650");
    view = cocos2d::GLViewImpl::createWithRect("window test", cocos2d::Rect(0, 0, 480, 360));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(2048, 1536, cocos2d::ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(qztest::runMainLoopUntil([this] { return gtk_widget_get_allocated_width(view->getGLArea()) == 480; }));
    qztest::startRunningScene();
    ASSERT_TRUE(QZUIMessageReceiver::getInstance()->init());
    main = qzwin::QZWinMainWindow::getInstance();
    ASSERT_NE(main, nullptr);
    QZWinMessageBus::getInstance()->addListener([this](HWND, UINT message, WPARAM, LPARAM) {
      // Other messages are left out, so a test can compare the whole list with the exact resize
      // sequence it expects.
      if (message == WM_SIZING || message == WM_SIZE) messages.push_back(message);
    });
  }

  void TearDown() override {
    // A director that has ended has let its view go already.
    if (!cocos2d::Director::getInstance()->isEnded()) view->end();
    // The condition never holds, so this only runs the main loop up to its limit and lets the
    // effects of closing the view go through before the next test.
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  void startService() {
    resize = QZUIWindowResize::getInstance();
    ASSERT_NE(resize, nullptr);
    ASSERT_TRUE(resize->init());
    // Both are awaited because the window rectangle and the view's frame can change at different
    // moments. The saved 100,50,900,650 is 800 x 600, which the 480 x 360 view can't match by
    // accident.
    ASSERT_TRUE(qztest::runMainLoopUntil(
        [this] { return windowRect() == "100,50,900,650" && view->getFrameSize().equals(cocos2d::Size(800, 600)); }));
  }

  std::string windowRect() {
    RECT rect{};
    main->getWindowRect(&rect);
    return qztest::rectText(rect);
  }

  qztest::TempDir data;
  cocos2d::GLViewImpl* view = nullptr;
  qzwin::QZWinMainWindow* main = nullptr;
  QZUIWindowResize* resize = nullptr;
  std::vector<UINT> messages;
};

TEST_F(QZUIWindowResizeDisplayTest, TheReceiverInstallsTheScreenBeforeTheDesignTablesAreBuilt) {
  QZUIDesignParam* design = QZUIDesignParam::getInstance();
  EXPECT_EQ(QZUI_MIN_WINDOW_HEIGHT, 450);
  ASSERT_NE(design->getColorFrameParam(53), nullptr);
  // The design is 1536 high, and 1536 x 16 / 9 is 2730.67, so 2730 is the width for a wide screen.
  EXPECT_EQ(design->getColorFrameParam(53)->size.width, 2730.0f);
  EXPECT_EQ(QZWinMessageBus::getInstance()->getWindowProc(main->getHandle()), &QZUIMainWindow::overrideWndProc);
}

TEST_F(QZUIWindowResizeDisplayTest, TheWindowOpensAtTheSavedRectangleAndADragLaysTheViewOut) {
  startService();
  ViewAtSize after;
  QZUIMessageReceiver::getInstance()->addListener(&after);
  // Drops the resize messages of the start-up, so that only those of the drag below are compared.
  messages.clear();
  gtk_window_resize(view->getWindow(), 1024, 576);
  ASSERT_TRUE(qztest::runMainLoopUntil([&] { return !after.viewports.empty(); }));
  // The listener lives on the stack and must be out of the receiver's list before the test
  // returns.
  QZUIMessageReceiver::getInstance()->removeListener(&after);
  EXPECT_EQ(messages, (std::vector<UINT>{WM_SIZING, WM_SIZE}));
  // 2048 x 1536 shown all in 1024 x 576: scale 0.375, bands of 128 pixels left and right.
  const cocos2d::Rect& viewport = after.viewports.back();
  // The scale is the smaller of 1024 / 2048 = 0.5 and 576 / 1536 = 0.375. At 0.375 the design is
  // 768 wide, and half of the remaining 256 pixels is 128.
  EXPECT_EQ(viewport.origin.x, 128.0f);
  EXPECT_EQ(viewport.origin.y, 0.0f);
  EXPECT_EQ(viewport.size.width, 768.0f);
  EXPECT_EQ(viewport.size.height, 576.0f);
}

TEST_F(QZUIWindowResizeDisplayTest, ClosingSavesTheSameRectangleBack) {
  startService();
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  for (int key : {QZ_CONFIG_KEY_WINDOW_RECT_LEFT, QZ_CONFIG_KEY_WINDOW_RECT_TOP, QZ_CONFIG_KEY_WINDOW_RECT_RIGHT,
                  QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM}) {
    // Blanks the saved values, so the numbers found in the file further down can only come from
    // the close.
    config->setValue(key, "");
  }
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  // The event owns a reference to its window, which gdk_event_free gives up; without the extra
  // g_object_ref the window would lose a reference that belongs to the widget.
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view->getWindow()))));
  gtk_main_do_event(close);
  gdk_event_free(close);
  // Read straight after the dispatch, with no main loop run in between: the file has to be written
  // while the close is being handled.
  std::string file = qztest::readFile(data.path() + "/Mardo/KRTClient/conf/QZConfig.ini");
  for (const char* line :
       {"QZ_WINDOW_RECT_RIGHT=900", "QZ_WINDOW_RECT_LEFT=100", "QZ_WINDOW_RECT_TOP=50", "QZ_WINDOW_RECT_BOTTOM=650"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  }
  EXPECT_TRUE(qztest::runMainLoopUntil([] { return cocos2d::Director::getInstance()->isEnded(); }));
}

TEST_F(QZUIWindowResizeDisplayTest, MaximisingLaysTheViewOutAndMinimisingDoesNot) {
  startService();
  // A size that the window doesn't have, so it shows whether a message caused a new layout: it
  // survives the minimise and is replaced by 800 x 600 on the maximise.
  view->setFrameSize(300, 200);
  QZWinMessageBus::getInstance()->sendMessage(main->getHandle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(300, 200)));
  QZWinMessageBus::getInstance()->sendMessage(main->getHandle(), WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
  EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(800, 600)));
  // 800 x 600 has the same 4:3 shape as the 2048 x 1536 design, so the view fills it without
  // bands.
  EXPECT_EQ(view->getViewPortRect().size.width, 800.0f);
}

}  // namespace
