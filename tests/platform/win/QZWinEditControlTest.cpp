/*
 * Tests the edit control inside a real GTK window. The fixture opens the window, attaches the main
 * window object, listens on the message bus and creates control 7; tests then send GDK events to
 * the window and check the control's text, its state and the recorded notifications. Much of the
 * effect arrives through the main loop, so tests run it until a condition holds. Where a check
 * follows a call directly, the effect is expected before that call returns.
 */
#include "platform/win/QZWinEditControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/win/EditControlDriving.h"

using namespace qzwin;
using qztest::tap;
using qztest::type;

namespace {

// One WM_COMMAND as received: the control that sent it and its notification code (EN_...).
struct Command {
  int controlId;
  UINT code;
};

// The shift keeps message and key apart as long as the key is below 256: message 0x100 with key 9
// is stored as 0x10009.
std::vector<WPARAM> g_childKeys;  // message << 8 | key, as the child's procedure saw them

LRESULT recordChildKeys(HWND, UINT message, WPARAM wParam, LPARAM) {
  g_childKeys.push_back(static_cast<WPARAM>(message) << 8 | wParam);
  return 1;
}

// Each test gets its own window, control and empty command list.
class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = qztest::openWindow(640, 360, 640.0f, 360.0f);
    main = QZWinMainWindow::attach(view);
    // Added before the control is created, so that even notifications sent by the first setText
    // are recorded.
    QZWinMessageBus::getInstance()->addListener([this](HWND, UINT message, WPARAM wParam, LPARAM) {
      // The low word of wParam holds the control's id, the high word the notification code.
      if (message == WM_COMMAND) commands.push_back({static_cast<int>(LOWORD(wParam)), HIWORD(wParam)});
      if (message == WM_CLOSE) ++closes;
    });
    qztest::focusWindow(view->getWindow());
    edit = QZWinEditControl::create(7, RECT{100, 60, 400, 92});
    ASSERT_NE(edit, nullptr);
  }

  // The control goes first, while the window holding its widget still exists.
  void TearDown() override {
    edit.reset();
    // A director that has ended has let its view go already.
    if (!cocos2d::Director::getInstance()->isEnded()) view->end();
    // The condition is never true, so this just runs the loop up to its time limit and lets
    // pending events finish.
    qztest::runMainLoopUntil([] { return false; }, 50);
  }

  bool saw(UINT code) const {
    for (const Command& c : commands) {
      if (c.controlId == 7 && c.code == code) return true;
    }
    return false;
  }

  // Keys reach the control only once its widget is mapped and focused, so typing waits for both. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void openForTyping() {
    edit->show();
    edit->focus();
    ASSERT_TRUE(
        qztest::runMainLoopUntil([this] { return gtk_widget_get_mapped(edit->getWidget()) && edit->hasFocus(); }));
  }

  cocos2d::GLViewImpl* view = nullptr;
  QZWinMainWindow* main = nullptr;
  std::unique_ptr<QZWinEditControl> edit;
  std::vector<Command> commands;
  int closes = 0;
};

TEST_F(EditControlTest, StartsHiddenAndShowsAtItsRectangleOverTheGLPicture) {
  EXPECT_FALSE(edit->isVisible());
  // A red picture under the box.
  qztest::startRunningScene()->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255), 640, 360));
  // Draws the red scene before the control appears, so the probes below have a picture to show
  // around it.
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
  edit->show();
  // A RECT holds edges, not a size: 400 - 100 gives the width 300 and 92 - 60 the height 32.
  ASSERT_TRUE(qztest::runMainLoopUntil([this] {
    GtkAllocation at = qztest::placeOf(edit->getWidget());
    return gtk_widget_get_mapped(edit->getWidget()) && at.x == 100 && at.y == 60 && at.width == 300 && at.height == 32;
  })) << qztest::placeText(edit->getWidget());
  qztest::captureFrame(view);
  qztest::runMainLoopUntil([] { return false; }, 200);
  // The window draws itself into memory: other tests' windows may cover it on the display.
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 360);
  cairo_t* cr = cairo_create(shot);
  gtk_widget_draw(GTK_WIDGET(view->getWindow()), cr);
  cairo_destroy(cr);
  // Cairo must finish its pending drawing before the surface's memory is read directly.
  cairo_surface_flush(shot);
  auto pixel = [shot](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(shot) + y * cairo_image_surface_get_stride(shot);
    // A CAIRO_FORMAT_RGB24 pixel takes 32 bits with the top 8 unused, so the mask drops them
    // before the comparison.
    return static_cast<int>(reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff);
  };
  // The box covers x 100 to 399 and y 60 to 91. The white probes lie just inside its edges, the
  // red ones two or three pixels outside, so a box slightly off in place or size fails.
  struct Probe {
    int x, y, rgb;
  } probes[] = {{101, 61, 0xffffff}, {398, 90, 0xffffff}, {250, 62, 0xffffff}, {98, 75, 0xff0000},
                {402, 75, 0xff0000}, {250, 58, 0xff0000}, {250, 94, 0xff0000}};
  for (const Probe& probe : probes) EXPECT_EQ(pixel(probe.x, probe.y), probe.rgb) << probe.x << "," << probe.y;
  cairo_surface_destroy(shot);
  edit->move(RECT{10, 300, 110, 330});
  ASSERT_TRUE(qztest::runMainLoopUntil([this] {
    GtkAllocation at = qztest::placeOf(edit->getWidget());
    return at.x == 10 && at.y == 300 && at.width == 100 && at.height == 30;
  }));
}

// Text set in code still sends EN_UPDATE and EN_CHANGE; only the modification flag tells it from
// typing.
TEST_F(EditControlTest, TypedTextArrivesAndSetsTheModificationFlagTextSetInCodeDoesNot) {
  edit->setText("192.168.0.1");
  EXPECT_FALSE(edit->getModify());
  EXPECT_TRUE(saw(EN_UPDATE));
  EXPECT_TRUE(saw(EN_CHANGE));
  openForTyping();
  EXPECT_TRUE(saw(EN_SETFOCUS));
  // With everything selected, the first typed character replaces the address instead of adding to
  // it.
  edit->selectAll();
  // setText has already produced EN_UPDATE, so the list is emptied to make the later check prove
  // that typing sends it too.
  commands.clear();
  type(view->getWindow(), "abc9");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return edit->getText() == "abc9"; })) << edit->getText();
  EXPECT_TRUE(edit->getModify());
  EXPECT_TRUE(saw(EN_UPDATE));
  edit->setModify(false);
  edit->setText("x");
  EXPECT_FALSE(edit->getModify());
}

TEST_F(EditControlTest, TheTextLimitHoldsForTypedText) {
  edit->setTextLimit(3);
  openForTyping();
  type(view->getWindow(), "abcdef");
  qztest::runMainLoopUntil([this] { return edit->getText().size() >= 3; });
  // Keeps the loop running after the third character, so that a fourth one arriving late would be
  // seen.
  qztest::runMainLoopUntil([] { return false; }, 300);
  EXPECT_EQ(edit->getText(), "abc");
}

// Each key must give key down, character and key up in that order, which makes six records for the
// two keys. The text, focus and modification flag stay as they were, so neither key edits the text
// or moves on to another widget.
TEST_F(EditControlTest, TabAndReturnGoToTheControlsProcedureAndInsertNothing) {
  QZWinMessageBus::getInstance()->setWindowProc(edit->getHandle(), recordChildKeys);
  edit->setText("ab");
  openForTyping();
  tap(view->getWindow(), GDK_KEY_Tab);
  tap(view->getWindow(), GDK_KEY_Return);
  ASSERT_TRUE(qztest::runMainLoopUntil([] { return g_childKeys.size() >= 6; }));
  std::vector<WPARAM> expected = {WM_KEYDOWN << 8 | VK_TAB,    WM_CHAR << 8 | VK_TAB,    WM_KEYUP << 8 | VK_TAB,
                                  WM_KEYDOWN << 8 | VK_RETURN, WM_CHAR << 8 | VK_RETURN, WM_KEYUP << 8 | VK_RETURN};
  EXPECT_EQ(g_childKeys, expected);
  EXPECT_EQ(edit->getText(), "ab");
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(edit->getModify());
}

TEST_F(EditControlTest, ClickingTheGLAreaTakesTheFocusAndReportsKillFocus) {
  openForTyping();
  // (500, 300) lies outside the control's rectangle, and the press alone has to move the focus.
  qztest::pressButton(view->getGLArea(), 500, 300);
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return saw(EN_KILLFOCUS); }));
  EXPECT_FALSE(edit->hasFocus());
}

// The checks follow hide() without running the main loop, so the notification and the change of
// focus must happen within the call.
TEST_F(EditControlTest, HidingAFocusedControlGivesTheKeysBackToTheGLArea) {
  openForTyping();
  commands.clear();
  edit->hide();
  EXPECT_TRUE(saw(EN_KILLFOCUS));
  EXPECT_FALSE(edit->isVisible());
  EXPECT_TRUE(gtk_widget_has_focus(view->getGLArea()));
}

// Closing is only announced at first: right after the event the message has come once and the
// window is still visible. The director ends later, in the main loop.
TEST_F(EditControlTest, TheCloseButtonGivesTheCloseMessageAndLeavesTheWindow) {
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  // The event owns a reference to its window and gdk_event_free drops it, so one is taken here.
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view->getWindow()))));
  gtk_main_do_event(close);
  gdk_event_free(close);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view->getWindow())));
  EXPECT_TRUE(qztest::runMainLoopUntil([] { return cocos2d::Director::getInstance()->isEnded(); }));
}

TEST_F(EditControlTest, TheWindowAnswersItsQueries) {
  RECT client{};
  ASSERT_TRUE(main->getClientRect(&client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 360);
  EXPECT_EQ(main->getScreenWidth(), 1920);
  EXPECT_EQ(main->getScreenHeight(), 1080);
  EXPECT_GT(main->getVerticalDpi(), 0);
  // Without a window manager there is no frame to add, so the window rectangle is the plain sum:
  // 40 + 800 = 840 and 30 + 600 = 630.
  main->setWindowPos(40, 30, 800, 600);
  ASSERT_TRUE(qztest::runMainLoopUntil([this] {
    RECT frame{};
    main->getWindowRect(&frame);
    return frame.left == 40 && frame.top == 30 && frame.right == 840 && frame.bottom == 630;
  }));
}

}  // namespace

namespace {

// What the entry draws: its layout's text.
std::string shownText(GtkWidget* entry) { return pango_layout_get_text(gtk_entry_get_layout(GTK_ENTRY(entry))); }

// Hiding changes only what is drawn: four characters show as four bullets while getText returns
// what was typed. Switching it off shows the text again at once.
TEST_F(EditControlTest, HiddenCharactersShowOneBulletEachAndKeepTheTypedText) {
  edit->setCharactersHidden(true);
  EXPECT_TRUE(edit->areCharactersHidden());
  openForTyping();
  type(view->getWindow(), "pa5s");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return edit->getText() == "pa5s"; })) << edit->getText();
  EXPECT_EQ(shownText(edit->getWidget()), "\u2022\u2022\u2022\u2022");
  edit->setCharactersHidden(false);
  EXPECT_EQ(shownText(edit->getWidget()), "pa5s");
}

// Positions count the characters before the caret: 2 lies between b and c, so X gives "abXcd". A
// position of -1 means the end, which is 5 for the longer text.
TEST_F(EditControlTest, TheCaretGoesWhereItIsPutAndTypingContinuesThere) {
  edit->setText("abcd");
  openForTyping();
  edit->setCaretPosition(2);
  EXPECT_EQ(edit->getCaretPosition(), 2);
  type(view->getWindow(), "X");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return edit->getText() == "abXcd"; })) << edit->getText();
  edit->setCaretPosition(-1);
  EXPECT_EQ(edit->getCaretPosition(), 5);
}

// The input method is chosen before the control gets the focus, and the typed keys then have to
// arrive as text through it.
TEST_F(EditControlTest, TheSimpleInputMethodStillTakesPlainKeys) {
  EXPECT_EQ(edit->getInputMethod(), "");
  edit->setInputMethod("gtk-im-context-simple");
  EXPECT_EQ(edit->getInputMethod(), "gtk-im-context-simple");
  openForTyping();
  type(view->getWindow(), "1.2");
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return edit->getText() == "1.2"; })) << edit->getText();
  edit->setInputMethod("");
  EXPECT_EQ(edit->getInputMethod(), "");
}

}  // namespace
