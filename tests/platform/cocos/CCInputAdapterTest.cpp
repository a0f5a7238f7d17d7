/*
 * Builds GDK events by hand, delivers them to a window's widgets and checks what the cocos2d
 * listeners receive. Pointer and touch events go straight to the GL area, keys to the toplevel,
 * which passes them to the focused widget. InputScene records touches in design coordinates and
 * pressed keys, both in order of arrival. A test opens the window first, then builds the scene,
 * then sends input. Where a 1024 x 576 window shows a 2048 x 1536 design, the scale is 0.375 and
 * the picture covers columns 128 to 896.
 */
#include "platform/cocos/CCInputAdapter.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;
using KeyCode = EventKeyboard::KeyCode;

namespace {

// Input is delivered to the widgets as GDK hands it over: the pointer of the test display is
// shared by every test running beside this one, so it is not moved for real.
GdkDevice* pointerDevice() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }
GdkDevice* keyboardDevice() { return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())); }

// Takes ownership of the event: gtk_widget_event does not free it, so it is released here once the
// widget has handled it, and the caller must not use it again.
void deliver(GtkWidget* widget, GdkEvent* event) {
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

// gdk_event_free drops a reference on the event's window, so each event gets one of its own.
// Without it the widget's window would lose a reference per event.
GdkWindow* windowOf(GtkWidget* widget) { return GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget))); }

void button(GLViewImpl* view, GdkEventType type, double x, double y, guint number = GDK_BUTTON_PRIMARY) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = windowOf(view->getGLArea());
  event->button.x = x;
  event->button.y = y;
  event->button.button = number;
  gdk_event_set_device(event, pointerDevice());
  deliver(view->getGLArea(), event);
}

void motion(GLViewImpl* view, double x, double y) {
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = windowOf(view->getGLArea());
  event->motion.x = x;
  event->motion.y = y;
  event->motion.state = GDK_BUTTON1_MASK;
  gdk_event_set_device(event, pointerDevice());
  deliver(view->getGLArea(), event);
}

void click(GLViewImpl* view, double x, double y) {
  button(view, GDK_BUTTON_PRESS, x, y);
  button(view, GDK_BUTTON_RELEASE, x, y);
}

void touch(GLViewImpl* view, GdkEventType type, uintptr_t finger, double x, double y) {
  GdkEvent* event = gdk_event_new(type);
  event->touch.window = windowOf(view->getGLArea());
  event->touch.sequence = reinterpret_cast<GdkEventSequence*>(finger);
  event->touch.x = x;
  event->touch.y = y;
  gdk_event_set_device(event, pointerDevice());
  deliver(view->getGLArea(), event);
}

void grabBroken(GLViewImpl* view) {
  GdkEvent* event = gdk_event_new(GDK_GRAB_BROKEN);
  event->grab_broken.window = windowOf(view->getGLArea());
  deliver(view->getGLArea(), event);
}

// Keys go to the toplevel, which hands them to its focused widget, as GTK does.
void key(GLViewImpl* view, guint keyval) {
  // One call sends both halves of a keystroke, but the scene listens for presses only, so a call
  // adds at most one entry to its pressed list.
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = windowOf(GTK_WIDGET(view->getWindow()));
    event->key.keyval = keyval;
    gdk_event_set_device(event, keyboardDevice());
    deliver(GTK_WIDGET(view->getWindow()), event);
  }
}

struct TouchRecord {
  EventTouch::EventCode phase;
  int id;
  Vec2 location;
};

class InputScene {
 public:
  // The listeners capture this, so the object must stay where it is while events arrive.
  explicit InputScene(GLViewImpl* view) {
    Scene* scene = Scene::create();
    // This local hides the member of the same name, which the callbacks reach through record().
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* touch, Event*) {
      record(EventTouch::EventCode::BEGAN, touch);
      // Returning true claims the touch; otherwise cocos2d would send this listener no move, end
      // or cancel for it.
      return true;
    };
    touches->onTouchMoved = [this](Touch* touch, Event*) { record(EventTouch::EventCode::MOVED, touch); };
    touches->onTouchEnded = [this](Touch* touch, Event*) { record(EventTouch::EventCode::ENDED, touch); };
    touches->onTouchCancelled = [this](Touch* touch, Event*) { record(EventTouch::EventCode::CANCELLED, touch); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, Event*) { pressed.push_back(code); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    Director::getInstance()->runWithScene(scene);
    // A scene given to runWithScene is entered when the next frame is drawn, so one is drawn
    // before any input is sent.
    qztest::captureFrame(view);
  }

  std::vector<EventTouch::EventCode> phases() const {
    std::vector<EventTouch::EventCode> seen;
    for (const TouchRecord& touch : touches) seen.push_back(touch.phase);
    return seen;
  }

  std::vector<TouchRecord> touches;
  std::vector<KeyCode> pressed;

 private:
  // Copies the id and location at once, since the same Touch carries new values in later phases.
  void record(EventTouch::EventCode phase, Touch* touch) {
    touches.push_back({phase, touch->getId(), touch->getLocation()});
  }
};

using Phase = EventTouch::EventCode;
const std::vector<Phase> kClick = {Phase::BEGAN, Phase::ENDED};

}  // namespace

TEST(CCInputAdapterTest, KeyValuesMapToTheEnginesCodes) {
  // Several keys may share a code: Return and the keypad's Enter both give KEY_KP_ENTER. A key
  // without a code of its own, here eacute, gives KEY_NONE rather than that of a similar letter.
  struct Case {
    guint keyval;
    KeyCode code;
  } cases[] = {
      {GDK_KEY_Escape, KeyCode::KEY_ESCAPE},
      {GDK_KEY_Tab, KeyCode::KEY_TAB},
      {GDK_KEY_Return, KeyCode::KEY_KP_ENTER},
      {GDK_KEY_KP_Enter, KeyCode::KEY_KP_ENTER},
      {GDK_KEY_a, KeyCode::KEY_A},
      {GDK_KEY_Z, KeyCode::KEY_Z},
      {GDK_KEY_7, KeyCode::KEY_7},
      {GDK_KEY_F12, KeyCode::KEY_F12},
      {GDK_KEY_Left, KeyCode::KEY_LEFT_ARROW},
      {GDK_KEY_BackSpace, KeyCode::KEY_BACKSPACE},
      {GDK_KEY_ISO_Left_Tab, KeyCode::KEY_BACK_TAB},
      {GDK_KEY_eacute, KeyCode::KEY_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(InputAdapter::keyCodeOf(c.keyval), c.code) << gdk_keyval_name(c.keyval);
  EXPECT_EQ(static_cast<int>(KeyCode::KEY_ESCAPE), 6);
  EXPECT_EQ(static_cast<int>(KeyCode::KEY_TAB), 8);
  EXPECT_EQ(static_cast<int>(KeyCode::KEY_KP_ENTER), 35);
}

TEST(CCInputAdapterTest, AClickLandsAsTouchZeroAtItsDesignPoint) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  click(view, 512, 288);
  ASSERT_EQ(scene.phases(), kClick);
  EXPECT_EQ(scene.touches.front().id, 0);
  EXPECT_EQ(scene.touches.front().location, Vec2(1024, 768));
  click(view, 200, 100);
  ASSERT_EQ(scene.touches.size(), 4u);
  EXPECT_EQ(scene.touches.back().location, Vec2((200 - 128) / 0.375f, (576 - 100) / 0.375f));
}

TEST(CCInputAdapterTest, AClickInABandStartsNothing) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  // Columns 64 and 1000 lie outside 128 to 896, so neither press begins a touch and neither
  // release ends one.
  click(view, 64, 288);
  click(view, 1000, 10);
  EXPECT_TRUE(scene.touches.empty());
  // Nor do other buttons.
  button(view, GDK_BUTTON_PRESS, 512, 288, GDK_BUTTON_SECONDARY);
  EXPECT_TRUE(scene.touches.empty());
}

TEST(CCInputAdapterTest, AStartedTouchFollowsThePointerOutsideTheWindow) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  button(view, GDK_BUTTON_PRESS, 512, 288);
  motion(view, 1500, 700);
  button(view, GDK_BUTTON_RELEASE, 1500, 700);
  ASSERT_EQ(scene.phases(), (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::ENDED}));
  // The location is not clamped: x = 1372 / 0.375 = 3658.67 is right of the design and y = -124 /
  // 0.375 = -330.67 is below it.
  EXPECT_EQ(scene.touches.back().location, Vec2((1500 - 128) / 0.375f, (576 - 700) / 0.375f));
  // Moves without a started touch go nowhere.
  motion(view, 600, 300);
  EXPECT_EQ(scene.touches.size(), 3u);
}

TEST(CCInputAdapterTest, ABrokenGrabCancelsTheTouch) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  button(view, GDK_BUTTON_PRESS, 512, 288);
  motion(view, 520, 290);
  grabBroken(view);
  button(view, GDK_BUTTON_RELEASE, 520, 290);
  // The cancel already finishes the touch, so the release after it must add no ENDED.
  EXPECT_EQ(scene.phases(), (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::CANCELLED}));
}

TEST(CCInputAdapterTest, OnlyTheFirstFingerIsATouchAndTheMouseWaitsForIt) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  touch(view, GDK_TOUCH_BEGIN, 1, 512, 288);
  touch(view, GDK_TOUCH_BEGIN, 2, 600, 300);
  button(view, GDK_BUTTON_PRESS, 700, 300);
  touch(view, GDK_TOUCH_UPDATE, 2, 610, 300);
  touch(view, GDK_TOUCH_UPDATE, 1, 520, 288);
  touch(view, GDK_TOUCH_END, 2, 610, 300);
  touch(view, GDK_TOUCH_END, 1, 520, 288);
  // Seven events leave three records, all from finger 1. Finger 2 and the mouse press arrive while
  // that touch is down and are dropped, as are the later move and end of finger 2.
  ASSERT_EQ(scene.phases(), (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::ENDED}));
  EXPECT_EQ(scene.touches.front().id, 0);
  EXPECT_EQ(scene.touches.back().location, Vec2((520 - 128) / 0.375f, (576 - 288) / 0.375f));
}

TEST(CCInputAdapterTest, KeysReachTheEngineOnlyWhileTheGlAreaHasFocus) {
  GLViewImpl* view = qztest::openWindow(640, 480, 640, 480);
  GtkWidget* entry = gtk_entry_new();
  // An overlay child fills the whole area by default; START keeps the entry in a corner.
  gtk_widget_set_halign(entry, GTK_ALIGN_START);
  gtk_widget_set_valign(entry, GTK_ALIGN_START);
  gtk_overlay_add_overlay(view->getOverlay(), entry);
  gtk_widget_show(entry);
  InputScene scene(view);

  // Tab goes to the engine; GTK's focus chain does not move the focus to the entry.
  key(view, GDK_KEY_Tab);
  key(view, GDK_KEY_Escape);
  key(view, GDK_KEY_Return);
  EXPECT_EQ(scene.pressed, (std::vector<KeyCode>{KeyCode::KEY_TAB, KeyCode::KEY_ESCAPE, KeyCode::KEY_KP_ENTER}));
  EXPECT_TRUE(gtk_widget_is_focus(view->getGLArea()));

  gtk_widget_grab_focus(entry);
  key(view, GDK_KEY_a);
  key(view, GDK_KEY_Tab);
  key(view, GDK_KEY_b);
  // Tab types nothing and moves no focus here, so the entry ends up with the two letters and the
  // scene still has its three earlier keys.
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "ab");
  EXPECT_TRUE(gtk_widget_is_focus(entry));
  EXPECT_EQ(scene.pressed.size(), 3u);

  // A click on the picture takes the keys back.
  click(view, 320, 240);
  key(view, GDK_KEY_Escape);
  EXPECT_EQ(scene.pressed.size(), 4u);
}

TEST(CCInputAdapterTest, TheObserverSeesEventsBeforeTheEngine) {
  GLViewImpl* view = qztest::openWindow(1024, 576, 2048, 1536);
  InputScene scene(view);
  std::vector<size_t> touchesSeenAtButtons;
  view->setEventObserver([&](GdkEvent* event) {
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) {
      touchesSeenAtButtons.push_back(scene.touches.size());
    }
  });
  click(view, 512, 288);
  // At the press no touch was recorded yet and at the release only BEGAN was; an observer called
  // after the engine would see 1 and 2.
  EXPECT_EQ(touchesSeenAtButtons, (std::vector<size_t>{0, 1}));
}
