/*
 * Exercises the text box that lies over a field of the scene, using the program's real window and
 * a real GTK entry. Typing, clicks and resizes go in through GTK or the message bus; the results
 * are read from the box's listener, from the key events the engine sends out, and from the entry's
 * own place, font and text. Focus and layout settle in the main loop, so tests that type must open
 * the box with openForTyping first, and most checks of place wait for the expected value.
 */
#include "Classes/OSSpecific/Win/QZUIInputWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/QZWinMessageBus.h"
#include "tests/Classes/OSSpecific/Win/ProgramWindow.h"

using namespace qz_client_ui;
using cocos2d::EventKeyboard;
using qzwin::QZWinMessageBus;

namespace {

class RecordingListener : public QZUIInputWindowListener {
 public:
  void onEditingDidBegin() override { events.push_back("began"); }
  void onTextChanged(const std::string& text) override { events.push_back("text " + text); }
  void onEditingDidEnd() override { events.push_back("ended"); }

  // Compares whole entries, so a text report is looked for with its prefix, as in "text ab1.x".
  bool saw(const std::string& event) const {
    for (const std::string& seen : events) {
      if (seen == event) return true;
    }
    return false;
  }

  std::vector<std::string> events;
};

// Swallows the main window's size messages while it is installed as the window's procedure, so
// the window can change its size without telling the services.
LRESULT swallowSizes(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The program's window at 800 x 600 (scale 0.390625, no bands) and a box over a field 400 x 80
// at (300, 500).
class QZUIInputWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper leaves only the helper; the macro makes the set-up stop as
    // well, before the empty pointers are used.
    ASSERT_NO_FATAL_FAILURE(program.open(800, 600));
    view = program.view;
    main = program.main;
    window = QZUIInputWindow::createWithParam(cocos2d::Vec2(300, 500), cocos2d::Size(400, 80), "Meiryo UI", 255);
    ASSERT_NE(window, nullptr);
    window->addListener(&listener);
    keys = cocos2d::EventListenerKeyboard::create();
    // Stands for the scene's key handling: it shows which keys the box passes on to the engine.
    keys->onKeyPressed = [this](EventKeyboard::KeyCode code, cocos2d::Event*) {
      keyEvents.push_back(name(code, "down"));
    };
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, cocos2d::Event*) {
      keyEvents.push_back(name(code, "up"));
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
  }

  void TearDown() override {
    // A listener with a fixed priority belongs to no scene node, and its callbacks point into this
    // fixture, so it has to be taken out by hand.
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(keys);
    window.reset();
  }

  static std::string name(EventKeyboard::KeyCode code, const char* phase) {
    return std::to_string(static_cast<int>(code)) + " " + phase;
  }

  GtkWidget* entry() const { return window->getEditControl()->getWidget(); }

  void openForTyping() {
    window->show();
    // Keys go to the widget with the focus, so typing before the entry is mapped and focused would
    // miss it.
    ASSERT_TRUE(
        qztest::runMainLoopUntil([this] { return gtk_widget_get_mapped(entry()) && gtk_widget_has_focus(entry()); }));
  }

  // Waits until the box lies at "x,y wxh" in the client area.
  bool placedAt(const std::string& place) {
    return qztest::runMainLoopUntil([&] { return qztest::placeText(entry()) == place; });
  }

  void type(const std::string& text) { qztest::type(view->getWindow(), text); }

  qztest::ProgramWindow program;
  cocos2d::GLViewImpl* view = nullptr;
  qzwin::QZWinMainWindow* main = nullptr;
  std::unique_ptr<QZUIInputWindow> window;
  RecordingListener listener;
  cocos2d::EventListenerKeyboard* keys = nullptr;
  std::vector<std::string> keyEvents;
};

TEST_F(QZUIInputWindowTest, TheBoxLiesOverItsFieldAlsoAfterARestoreAndAMaximiseWhileEditing) {
  // (300, 505) 398 x 73 mapped.
  EXPECT_FALSE(gtk_widget_get_visible(entry()));
  openForTyping();
  // Each edge is scaled and cut to whole pixels: left 300 x 0.390625 = 117, right 698 x 0.390625 =
  // 272, which leaves a width of 155. In the same way the top is 197 and the bottom 225.
  EXPECT_TRUE(placedAt("117,197 155x28")) << qztest::placeText(entry());
  // The program's own resize: a restore at 800 x 450, scale 0.29296875 and bands of 100 pixels.
  main->setWindowPos(0, 0, 800, 450);
  // The edges are cut here too, after adding the band: 187 to 304 is 117 wide, while scaling the
  // width alone would give 116.6.
  EXPECT_TRUE(placedAt("187,147 117x22")) << qztest::placeText(entry());
  // A maximise back to 800 x 600, told by its size message alone.
  QZWinMessageBus* bus = QZWinMessageBus::getInstance();
  // From here the size messages of the change are dropped, so the box cannot learn of it from
  // them.
  WNDPROC procedure = bus->setWindowProc(main->getHandle(), swallowSizes);
  main->setWindowPos(0, 0, 800, 600);
  // Waits with the messages still swallowed, so that the new size is in force before the old
  // procedure returns.
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return gtk_widget_get_allocated_height(view->getGLArea()) == 600; }));
  // Has to come before the send below, which would otherwise be swallowed too.
  bus->setWindowProc(main->getHandle(), procedure);
  // The box still lies where the smaller window put it, which proves that the message sent next is
  // what moves it.
  EXPECT_EQ(qztest::placeText(entry()), "187,147 117x22");
  bus->sendMessage(main->getHandle(), WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
  EXPECT_TRUE(placedAt("117,197 155x28")) << qztest::placeText(entry());
  EXPECT_TRUE(window->isShown());
  EXPECT_TRUE(gtk_widget_get_visible(entry()));
}

TEST_F(QZUIInputWindowTest, TheFontIsTheFieldsAsTheLabelsDrawItAtHalfTheBoxHeight) {
  openForTyping();
  // The style applies with the next frame of the entry.
  auto font = [this] { return pango_context_get_font_description(gtk_widget_get_pango_context(entry())); };
  ASSERT_TRUE(qztest::runMainLoopUntil([&] {
    return std::string(pango_font_description_get_family(font())) == "Noto Sans CJK JP";
  })) << pango_font_description_get_family(font());
  EXPECT_EQ(pango_font_description_get_weight(font()), PANGO_WEIGHT_NORMAL);
  // 28 pixels high: (28 * 1440 / 2) / dpi twips.
  double points = ((28 * 1440 / 2) / main->getVerticalDpi()) / 20.0;
  EXPECT_NEAR(pango_font_description_get_size(font()) / static_cast<double>(PANGO_SCALE), points, 0.01);
}

TEST_F(QZUIInputWindowTest, OnlyAsciiIsTakenAndTheCaretStaysAtTheEnd) {
  openForTyping();
  type("ab1");
  type("\u00e9");
  type(".x");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return window->getText() == "ab1.x"; })) << window->getText();
  // The caret counts the characters before it, so 5 is the end of the text.
  EXPECT_EQ(window->getEditControl()->getCaretPosition(), 5);
  EXPECT_TRUE(listener.saw("text ab1.x"));
  // The refused letter must not show up in any report on the way either, not just in the final
  // text.
  for (const std::string& event : listener.events) EXPECT_EQ(event.find("\u00e9"), std::string::npos) << event;
  // A paste into the middle puts the text back, the caret at its end.
  int at = 2;
  // The insertion mixes one foreign letter with three plain ones. It is refused as a whole: "ber"
  // does not stay behind, and the caret goes to the end and not back to 2.
  gtk_editable_insert_text(GTK_EDITABLE(entry()), "\u00fcber", -1, &at);
  EXPECT_EQ(window->getEditControl()->getText(), "ab1.x");
  EXPECT_EQ(window->getEditControl()->getCaretPosition(), 5);
}

TEST_F(QZUIInputWindowTest, ReturnAndTabBecomeKeyEventsPressedThenReleasedAndInsertNothing) {
  window->setText("ab");
  openForTyping();
  qztest::tap(view->getWindow(), GDK_KEY_Return);
  qztest::tap(view->getWindow(), GDK_KEY_Tab);
  // Runs the loop its full time, so that an extra event or an inserted character would show as
  // well.
  qztest::runMainLoopUntil([] { return false; }, 100);
  // Return arrives as code 35 and Tab as 8, and each key is released before the next is pressed.
  EXPECT_EQ(keyEvents, (std::vector<std::string>{"35 down", "35 up", "8 down", "8 up"}));
  EXPECT_EQ(window->getText(), "ab");
}

TEST_F(QZUIInputWindowTest, ShowingBeginsEditingAndAClickOnTheViewEndsIt) {
  openForTyping();
  EXPECT_TRUE(window->isShown());
  EXPECT_EQ(listener.events.front(), "began");
  listener.events.clear();
  // The point lies outside the box, which covers x 117 to 272 and y 197 to 225, so the view takes
  // the click.
  qztest::pressButton(view->getGLArea(), 700, 500);
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return !window->isShown(); }));
  EXPECT_TRUE(listener.saw("ended"));
  EXPECT_FALSE(gtk_widget_get_visible(entry()));
  // The view has the keys again.
  EXPECT_TRUE(gtk_widget_has_focus(view->getGLArea()));
}

TEST_F(QZUIInputWindowTest, ASizeChangeTheProgramDidNotCauseHidesTheBox) {
  openForTyping();
  // Resizes through GTK and not through setWindowPos, so the change counts as coming from outside
  // and ends the editing.
  gtk_window_resize(view->getWindow(), 900, 600);
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return !window->isShown() && !gtk_widget_get_visible(entry()); }));
  EXPECT_TRUE(listener.saw("ended"));
}

TEST_F(QZUIInputWindowTest, TextBeyondTheLimitIsCutToTheLimitInCharacters) {
  // The limit is the 255 given when the box was created. The cut also applies to text set by code,
  // and the listener hears the cut text.
  window->setText(std::string(300, '7'));
  EXPECT_EQ(window->getText(), std::string(255, '7'));
  EXPECT_TRUE(listener.saw("text " + std::string(255, '7')));
}

TEST_F(QZUIInputWindowTest, WhileLockedNoChangeIsReported) {
  window->setText("pass");
  // Forgets the report of the first text, which was set before the lock.
  listener.events.clear();
  window->setLocked(true);
  window->setText("");
  window->setText("other");
  EXPECT_TRUE(listener.events.empty());
  window->setLocked(false);
  window->setText("again");
  // Unlocking does not make up for the changes missed: neither the empty text nor "other" is
  // reported afterwards.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"text again"}));
}

TEST_F(QZUIInputWindowTest, ASecretBoxShowsBulletsAndGivesTheTypedText) {
  window->setSecret(true);
  openForTyping();
  type("s3c");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return window->getText() == "s3c"; }));
  // The layout holds what the entry draws, whereas getText gives the real characters: one bullet
  // stands for each of the three.
  EXPECT_STREQ(pango_layout_get_text(gtk_entry_get_layout(GTK_ENTRY(entry()))), "\u2022\u2022\u2022");
}

TEST_F(QZUIInputWindowTest, EachBoxTakesItsOwnIdAndGivesItBackWithItsRegistration) {
  auto second = QZUIInputWindow::createWithParam(cocos2d::Vec2(0, 0), cocos2d::Size(100, 40), "Meiryo UI", 10);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getControlId(), window->getControlId() + 1);
  EXPECT_EQ(second->getEditControl()->getControlId(), second->getControlId());
  RecordingListener other;
  second->addListener(&other);
  // Kept before the box is destroyed, so that a message can still be addressed to its id.
  int id = second->getControlId();
  second.reset();
  // The receiver no longer offers the box its messages.
  QZWinMessageBus::getInstance()->sendMessage(main->getHandle(), WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), 0);
  EXPECT_TRUE(other.events.empty());
}

}  // namespace
