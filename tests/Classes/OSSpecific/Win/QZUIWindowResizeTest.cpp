/*
 * Tests the window-size service over a fake window, whose screen size, frame and client area are
 * plain fields that a test can set. The start method builds the surroundings (data folder, screen
 * metrics, headless view, receiver) and has to run before startService, which makes a new service
 * and initialises it. Messages go in through the bus and reach the service by way of the receiver;
 * results are read from the fake window, the view, the configuration or the log. A client area is
 * x, y, width and height, while a window rectangle is left, top, right and bottom with the frame
 * included.
 */
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/win/QZWinMessageBus.h"
#include "platform/win/QZWinScreenMetrics.h"
#include "platform/win/QZWinWindowEvents.h"
#include "tests/platform/win/FakeWindowQueries.h"
#include "tests/platform/win/RectText.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;
using qz_client::QZCCUClientConfig;
using qzwin::QZWinMessageBus;

namespace {

int g_window;
HWND const kWindow = reinterpret_cast<HWND>(&g_window);

// Kept as text because the configuration stores text, which lets a case hold values that are not
// valid numbers.
struct SavedRect {
  const char* left;
  const char* top;
  const char* right;
  const char* bottom;
};

void saveRect(const SavedRect& saved) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT, saved.left);
  config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP, saved.top);
  config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, saved.right);
  config->setValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, saved.bottom);
}

class QZUIWindowResizeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The receiver holds a plain pointer to the service, so the service leaves the list before it
    // is deleted.
    if (resize != nullptr) QZUIMessageReceiver::getInstance()->removeListener(resize);
    delete resize;
    // The installed metrics object is a member of this fixture and is about to go, so the global
    // pointer to it is cleared.
    QZUIScreenMetrics::setInstance(nullptr);
  }

  // A screen of the given size, the view headless, the receiver in front of a made-up window.
  void start(int screenWidth, int screenHeight) {
    qztest::useDataFolder(data.path());
    std::filesystem::create_directories(data.path() + "/Mardo/KRTClient");
    window.screenWidth = screenWidth;
    window.screenHeight = screenHeight;
    QZUIScreenMetrics::setInstance(&metrics);
    view = cocos2d::GLView::create();
    // Smaller than any size the tests expect later, so a view still at 480 x 360 shows that no
    // layout took place.
    view->setFrameSize(480, 360);
    cocos2d::Director::getInstance()->setOpenGLView(view);
    QZWinMessageBus::getInstance()->setMainWindow(kWindow);
    ASSERT_TRUE(QZUIMessageReceiver::getInstance()->initWithHandle(kWindow));
  }

  // A new service over the fake window, initialised.
  void startService() {
    // A test may start the service several times. The old one is taken off the receiver first;
    // otherwise two services would answer the same message.
    if (resize != nullptr) QZUIMessageReceiver::getInstance()->removeListener(resize);
    delete resize;
    resize = new QZUIWindowResize(&window, QZUIMessageReceiver::getInstance());
    ASSERT_TRUE(resize->init());
  }

  RECT windowRect() {
    RECT rect{};
    window.getWindowRect(&rect);
    return rect;
  }

  void send(UINT message, WPARAM wParam, LPARAM lParam) {
    QZWinMessageBus::getInstance()->sendMessage(kWindow, message, wParam, lParam);
  }

  qztest::TempDir data;
  qztest::FakeWindowQueries window{1920, 1080};
  // Reads the screen size through the fake window, so it is declared after it and is destroyed
  // before it.
  qzwin::QZWinScreenMetrics metrics{&window};
  cocos2d::GLView* view = nullptr;
  QZUIWindowResize* resize = nullptr;
};

// A saved rectangle passes three steps: it is dropped if it is malformed or wholly off the screen,
// grown if it is below the minimum size, and moved if too little of it is visible. Growing keeps
// the top-left corner: 100,50,400,250 is 300 x 200 and becomes 800 x 450, so it ends at 900,500.
// Moving keeps the size: on 1920 x 1080 the left edge may be at most 1920 - 100 = 1820 and the top
// at most 1080 - 50 = 1030, and neither may be negative.
TEST_F(QZUIWindowResizeTest, TheSavedRectangleIsRestoredOnlyWhenItIsWholeAndOnTheScreen) {
  start(1920, 1080);
  const qzwin::QZWinClientPlacement created{100, 80, 1024, 576};
  // The created client area as a rectangle without a frame: 100 + 1024 = 1124 and 80 + 576 = 656.
  // A case expecting this text says that init left the window alone.
  const std::string asCreated = "100,80,1124,656";
  // The dropped cases cover edges past the screen, a right edge of 0 that leaves no pixel visible,
  // swapped or equal edges, and text that isn't purely a number: trailing letters, a leading
  // space, nothing at all. 99999999999 doesn't fit an int. The case from -2147483648 to 2147483647
  // has edges that do fit, but its width doesn't.
  struct Case {
    SavedRect saved;
    // The order is left, right, top, bottom: {10, 10, 30, 10} adds 20 to the width and 40 to the
    // height, which turns the minimum 800 x 450 into 820 x 490.
    qzwin::QZWinFrameExtents frame;
    std::string expected;  // the window rectangle after init
  } cases[] = {
      {{"100", "50", "900", "650"}, {}, "100,50,900,650"},
      {{"0", "0", "800", "600"}, {}, "0,0,800,600"},
      {{"1921", "50", "2700", "650"}, {}, asCreated},
      {{"-800", "50", "0", "650"}, {}, asCreated},
      {{"500", "50", "400", "650"}, {}, asCreated},
      {{"100", "650", "900", "650"}, {}, asCreated},
      {{"100", "1081", "900", "1650"}, {}, asCreated},
      {{"-900", "-700", "-100", "-100"}, {}, asCreated},
      {{"12abc", "50", "900", "650"}, {}, asCreated},
      {{"100", "", "900", "650"}, {}, asCreated},
      {{"100", " 50", "900", "650"}, {}, asCreated},
      {{"100", "50", "99999999999", "650"}, {}, asCreated},
      {{"-2147483648", "50", "2147483647", "650"}, {}, asCreated},
      // Too small: grown to the minimum, 800 x 450 on this screen, the frame added.
      {{"100", "50", "400", "250"}, {}, "100,50,900,500"},
      {{"100", "50", "400", "250"}, {10, 10, 30, 10}, "100,50,920,540"},
      // Partly off the screen: moved until its top-left 100 x 50 pixels are on it.
      {{"1900", "1060", "2700", "1660"}, {}, "1820,1030,2620,1630"},
      {{"1900", "1000", "2700", "1600"}, {}, "1820,1000,2620,1600"},
      {{"-300", "-20", "500", "580"}, {}, "0,0,800,600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved.left) + "," + c.saved.top + "," + c.saved.right + "," + c.saved.bottom);
    // An earlier case may have moved the window, so every case starts again from the created
    // placement.
    window.client = created;
    window.frame = c.frame;
    // Has to be done before startService, because the saved rectangle is read during init.
    saveRect(c.saved);
    startService();
    EXPECT_EQ(qztest::rectText(windowRect()), c.expected);
  }
}

TEST_F(QZUIWindowResizeTest, ClosingSavesTheWindowRectangleAndWritesTheFile) {
  start(1920, 1080);
  startService();
  // Changed after the start, so the close has to read the window afresh and can't save what it
  // restored.
  window.client = {140, 90, 900, 500};
  window.frame = {2, 2, 20, 2};
  send(WM_CLOSE, 0, 0);
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // The frame is added around the client area: 140 - 2 = 138, 90 - 20 = 70, 140 + 900 + 2 = 1042
  // and 90 + 500 + 2 = 592.
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT), "138");
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_TOP), "70");
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT), "1042");
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM), "592");
  std::string file = qztest::readFile(data.path() + "/Mardo/KRTClient/conf/QZConfig.ini");
  for (const char* line :
       {"QZ_WINDOW_RECT_RIGHT=1042", "QZ_WINDOW_RECT_LEFT=138", "QZ_WINDOW_RECT_TOP=70", "QZ_WINDOW_RECT_BOTTOM=592"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  }
}

TEST_F(QZUIWindowResizeTest, AWindowThatCannotBeReadKeepsTheSavedRectangle) {
  start(1920, 1080);
  saveRect({"100", "50", "900", "650"});
  startService();
  // From here on reading the window fails. A close must then leave the configuration as it is, and
  // not store an empty rectangle over a good one.
  window.readable = false;
  send(WM_CLOSE, 0, 0);
  EXPECT_STREQ(QZCCUClientConfig::getInstance()->getValue(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT), "900");
  // Nor is the view laid out on the zero size the failed read gives.
  send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
  EXPECT_EQ(view->getFrameSize().width, 800.0f);
  EXPECT_EQ(view->getFrameSize().height, 600.0f);
}

TEST_F(QZUIWindowResizeTest, TheMinimumOnAWideScreenIs800By450AndFollowsTheFrame) {
  start(1920, 1080);
  startService();
  qzwin::QZWinWindowEvents events(QZWinMessageBus::getInstance(), kWindow, &window);
  // The arguments are the width and height the frame takes up, and the answer is the client size
  // left after subtracting them.
  auto minimum = events.queryMinClientSize(0, 0);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_EQ(minimum->width, 800);
  EXPECT_EQ(minimum->height, 450);
  // The window manager reports its frame after start-up.
  window.frame = {10, 10, 30, 10};
  MINMAXINFO info{};
  send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The tracking size counts the frame: 800 + 10 + 10 = 820 and 450 + 30 + 10 = 490. The frame was
  // set after init, so it has to be read at each message.
  EXPECT_EQ(info.ptMinTrackSize.x, 820);
  EXPECT_EQ(info.ptMinTrackSize.y, 490);
  // Taking the 20 x 40 frame off 820 x 490 gives 800 x 450 again, so a frame doesn't change the
  // smallest client area.
  minimum = events.queryMinClientSize(20, 40);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_EQ(minimum->width, 800);
  EXPECT_EQ(minimum->height, 450);
}

TEST_F(QZUIWindowResizeTest, TheMinimumOnA5By4ScreenIs800By600) {
  start(1280, 1024);
  startService();
  MINMAXINFO info{};
  send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 800);
  EXPECT_EQ(info.ptMinTrackSize.y, 600);
}

TEST_F(QZUIWindowResizeTest, RestoringAndMaximisingLayTheViewOutAndMinimisingDoesNot) {
  start(1920, 1080);
  startService();
  // At the configuration's default rectangle.
  EXPECT_EQ(view->getFrameSize().width, 800.0f);
  EXPECT_EQ(view->getFrameSize().height, 600.0f);
  // The board screen's design: kept across every relayout.
  view->setDesignResolutionSize(2730, 1536, cocos2d::ResolutionPolicy::SHOW_ALL);
  // The cases build on each other: the minimised one expects 1365 x 768 because that is what the
  // case before it left behind.
  struct Case {
    WPARAM kind;
    int clientWidth;
    int clientHeight;
    float frameWidth;  // the view's frame afterwards
    float frameHeight;
  } cases[] = {
      {SIZE_RESTORED, 1365, 768, 1365, 768},
      {SIZE_MINIMIZED, 0, 0, 1365, 768},
      {SIZE_MAXIMIZED, 1920, 1040, 1920, 1040},
      {SIZE_RESTORED, 800, 600, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The fake window and the message carry the same size, as they would for a real resize.
    window.client.width = c.clientWidth;
    window.client.height = c.clientHeight;
    send(WM_SIZE, c.kind, MAKELPARAM(c.clientWidth, c.clientHeight));
    EXPECT_EQ(view->getFrameSize().width, c.frameWidth);
    EXPECT_EQ(view->getFrameSize().height, c.frameHeight);
    EXPECT_EQ(view->getDesignResolutionSize().width, 2730.0f);
    EXPECT_EQ(view->getResolutionPolicy(), cocos2d::ResolutionPolicy::SHOW_ALL);
  }
  // 800 x 600 against 2730 x 1536: bands above and below.
  EXPECT_NEAR(view->getViewPortRect().origin.y, (600.0f - 1536.0f * 800.0f / 2730.0f) / 2.0f, 0.01f);
}

TEST_F(QZUIWindowResizeTest, DesignRectanglesGoWhereTheShowAllPolicyPutsThem) {
  start(1920, 1080);
  startService();
  struct Case {
    int clientWidth;
    int clientHeight;
    RECT expected;
  } cases[] = {
      // Bands left and right: scale 0.375, 128 pixels off.
      {1024, 576, {165, 75, 315, 150}},
      // Bands above and below: scale 0.5, 116 pixels off.
      {1024, 1000, {50, 216, 250, 316}},
      {2048, 1536, {100, 200, 500, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientHeight);
    // No WM_SIZE follows, so the view keeps its old frame and the conversion has to work from the
    // window's current client size.
    window.client.width = c.clientWidth;
    window.client.height = c.clientHeight;
    int left = 100, top = 200, right = 500, bottom = 400;
    // Converts the four values in place. At scale 0.375 with 128 pixels off, 100 becomes 165.5 and
    // 500 becomes 315.5, and the expected 165 and 315 show that the fraction is cut off. Vertical
    // values count from the top in both systems, so nothing is flipped.
    resize->convertRectToWindow(&left, &top, &right, &bottom);
    EXPECT_EQ(qztest::rectText(RECT{left, top, right, bottom}), qztest::rectText(c.expected));
  }
}

TEST_F(QZUIWindowResizeTest, AMessageWithoutAWindowIsLoggedAndDropped) {
  start(1920, 1080);
  QZLogger::getInstance()->open();
  startService();
  // A place that differs from the saved one: had the close been handled, the left edge would be
  // stored as 300 and not stay at 0.
  window.client = {300, 300, 900, 500};
  EXPECT_EQ(resize->notifyWindowMessage(nullptr, WM_CLOSE, 0, 0), 0);
  EXPECT_STREQ(QZCCUClientConfig::getInstance()->getValue(QZ_CONFIG_KEY_WINDOW_RECT_LEFT), "0");
  // The second of the two errors counted below; the first comes from the message with the null
  // window.
  resize->setWindowMinMaxInfo(nullptr);
  std::string logPath = data.path() + "/Mardo/KRTClient/log.txt";
  auto errorLines = [&] {
    std::string text = qztest::readFile(logPath);
    size_t count = 0;
    for (size_t at = text.find("[QZUI] ERROR "); at != std::string::npos; at = text.find("[QZUI] ERROR ", at + 1)) {
      ++count;
    }
    return count;
  };
  // Polled, because a line need not be in the file as soon as the call that logs it returns.
  EXPECT_TRUE(qztest::waitUntil([&] { return errorLines() == 2; }));
  EXPECT_NE(qztest::readFile(logPath).find("QZUIWindowResize.cpp:"), std::string::npos);
}

}  // namespace
