/*
 * Translates GTK signals on the GL area into the engine's touch and keyboard events. Mouse and
 * finger share a single touch slot: _source tells who holds it and _sequence which finger, so
 * whatever comes from another pointer is dropped until the slot is free. A touch passes from
 * beginTouch, which may refuse it, through continueTouch to dispatchTouch, which makes the GL
 * context current and calls the view. Keys skip the slot and go to the director's event
 * dispatcher, with Tab caught earlier at the window.
 */
#include "platform/cocos/CCInputAdapter.h"

#include <gdk/gdkkeysyms.h>

#include <cstdint>
#include <utility>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCGLContext.h"
#include "platform/cocos/CCGLView.h"

namespace cocos2d {

namespace {

using KeyCode = EventKeyboard::KeyCode;

struct KeyName {
  guint keyval;
  KeyCode code;
};

// Searched before the ranges in keyCodeOf. Left and right modifiers share one code, as do Return
// and the keypad's Enter.
const KeyName kKeys[] = {
    {GDK_KEY_Pause, KeyCode::KEY_PAUSE},         {GDK_KEY_Scroll_Lock, KeyCode::KEY_SCROLL_LOCK},
    {GDK_KEY_Print, KeyCode::KEY_PRINT},         {GDK_KEY_Escape, KeyCode::KEY_ESCAPE},
    {GDK_KEY_BackSpace, KeyCode::KEY_BACKSPACE}, {GDK_KEY_Tab, KeyCode::KEY_TAB},
    {GDK_KEY_KP_Tab, KeyCode::KEY_TAB},          {GDK_KEY_ISO_Left_Tab, KeyCode::KEY_BACK_TAB},
    {GDK_KEY_Shift_L, KeyCode::KEY_SHIFT},       {GDK_KEY_Shift_R, KeyCode::KEY_SHIFT},
    {GDK_KEY_Control_L, KeyCode::KEY_CTRL},      {GDK_KEY_Control_R, KeyCode::KEY_CTRL},
    {GDK_KEY_Alt_L, KeyCode::KEY_ALT},           {GDK_KEY_Alt_R, KeyCode::KEY_ALT},
    {GDK_KEY_Caps_Lock, KeyCode::KEY_CAPS_LOCK}, {GDK_KEY_Insert, KeyCode::KEY_INSERT},
    {GDK_KEY_Home, KeyCode::KEY_HOME},           {GDK_KEY_Page_Up, KeyCode::KEY_PG_UP},
    {GDK_KEY_Delete, KeyCode::KEY_DELETE},       {GDK_KEY_End, KeyCode::KEY_END},
    {GDK_KEY_Page_Down, KeyCode::KEY_PG_DOWN},   {GDK_KEY_Left, KeyCode::KEY_LEFT_ARROW},
    {GDK_KEY_Right, KeyCode::KEY_RIGHT_ARROW},   {GDK_KEY_Up, KeyCode::KEY_UP_ARROW},
    {GDK_KEY_Down, KeyCode::KEY_DOWN_ARROW},     {GDK_KEY_space, KeyCode::KEY_SPACE},
    {GDK_KEY_Return, KeyCode::KEY_KP_ENTER},     {GDK_KEY_KP_Enter, KeyCode::KEY_KP_ENTER},
};

// Relies on the engine's codes running in the same unbroken order as GDK's: d lies 3 above a, so
// it becomes KEY_A + 3.
KeyCode offsetCode(KeyCode first, guint offset) {
  return static_cast<KeyCode>(static_cast<int>(first) + static_cast<int>(offset));
}

}  // namespace

InputAdapter::InputAdapter(GLView* view, GtkWindow* window, GtkWidget* glArea)
    : _view(view), _window(window), _glArea(glArea) {
  gtk_widget_add_events(glArea, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_TOUCH_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  g_signal_connect(glArea, "button-press-event", G_CALLBACK(onButton), this);
  g_signal_connect(glArea, "button-release-event", G_CALLBACK(onButton), this);
  g_signal_connect(glArea, "motion-notify-event", G_CALLBACK(onMotion), this);
  g_signal_connect(glArea, "touch-event", G_CALLBACK(onTouch), this);
  g_signal_connect(glArea, "grab-broken-event", G_CALLBACK(onGrabBroken), this);
  g_signal_connect(glArea, "key-press-event", G_CALLBACK(onKey), this);
  g_signal_connect(glArea, "key-release-event", G_CALLBACK(onKey), this);
  // Connected handlers run before the window's own key handling, which is what lets onWindowKey
  // take Tab away from it.
  g_signal_connect(window, "key-press-event", G_CALLBACK(onWindowKey), this);
}

// The handlers carry this adapter as their data, so they must go before it does; a widget that
// lives on would otherwise call into freed memory.
InputAdapter::~InputAdapter() {
  g_signal_handlers_disconnect_by_data(_glArea, this);
  g_signal_handlers_disconnect_by_data(_window, this);
}

void InputAdapter::observe(GdkEvent* event) {
  if (_observer) _observer(event);
}

EventKeyboard::KeyCode InputAdapter::keyCodeOf(guint keyval) {
  for (const KeyName& key : kKeys) {
    if (key.keyval == keyval) return key.code;
  }
  // Folds case, so D typed with Shift or Caps Lock gives the same code as d. Keypad digits have
  // key values of their own, outside the ranges below, and yield KEY_NONE.
  guint lower = gdk_keyval_to_lower(keyval);
  if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) return offsetCode(KeyCode::KEY_A, lower - GDK_KEY_a);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return offsetCode(KeyCode::KEY_0, keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return offsetCode(KeyCode::KEY_F1, keyval - GDK_KEY_F1);
  return KeyCode::KEY_NONE;
}

gboolean InputAdapter::onButton(GtkWidget*, GdkEventButton* event, InputAdapter* adapter) {
  auto* any = reinterpret_cast<GdkEvent*>(event);
  adapter->observe(any);
  // Double-click events come on top of their presses; emulated ones come from touches.
  if (event->button != GDK_BUTTON_PRIMARY || gdk_event_get_pointer_emulated(any)) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) {
    // Brings the keys back to the GL area after a widget in the overlay had focus, even when the
    // press itself starts no touch.
    gtk_widget_grab_focus(adapter->_glArea);
    adapter->beginTouch(Source::MOUSE, nullptr, event->x, event->y);
  } else if (event->type == GDK_BUTTON_RELEASE && adapter->_source == Source::MOUSE) {
    adapter->continueTouch(EventTouch::EventCode::ENDED, event->x, event->y);
  }
  return TRUE;
}

gboolean InputAdapter::onMotion(GtkWidget*, GdkEventMotion* event, InputAdapter* adapter) {
  auto* any = reinterpret_cast<GdkEvent*>(event);
  adapter->observe(any);
  // Without a held mouse touch this is mere hovering, which the engine is not told about.
  if (adapter->_source == Source::MOUSE && !gdk_event_get_pointer_emulated(any)) {
    adapter->continueTouch(EventTouch::EventCode::MOVED, event->x, event->y);
  }
  return TRUE;
}

gboolean InputAdapter::onTouch(GtkWidget*, GdkEventTouch* event, InputAdapter* adapter) {
  adapter->observe(reinterpret_cast<GdkEvent*>(event));
  if (event->type == GDK_TOUCH_BEGIN) {
    adapter->beginTouch(Source::TOUCH, event->sequence, event->x, event->y);
    return TRUE;
  }
  // Updates from a second finger, or from one whose start was refused, end here.
  if (adapter->_source != Source::TOUCH || event->sequence != adapter->_sequence) return TRUE;
  switch (event->type) {
    case GDK_TOUCH_UPDATE:
      adapter->continueTouch(EventTouch::EventCode::MOVED, event->x, event->y);
      break;
    case GDK_TOUCH_END:
      adapter->continueTouch(EventTouch::EventCode::ENDED, event->x, event->y);
      break;
    case GDK_TOUCH_CANCEL:
      adapter->continueTouch(EventTouch::EventCode::CANCELLED, event->x, event->y);
      break;
    default:
      break;
  }
  return TRUE;
}

gboolean InputAdapter::onGrabBroken(GtkWidget*, GdkEventGrabBroken* event, InputAdapter* adapter) {
  adapter->observe(reinterpret_cast<GdkEvent*>(event));
  if (adapter->_source != Source::NONE) {
    // A broken-grab event carries no position, so the touch is cancelled where it was last
    // dispatched.
    adapter->continueTouch(EventTouch::EventCode::CANCELLED, adapter->_lastX, adapter->_lastY);
  }
  return FALSE;
}

gboolean InputAdapter::onKey(GtkWidget*, GdkEventKey* event, InputAdapter* adapter) {
  adapter->observe(reinterpret_cast<GdkEvent*>(event));
  KeyCode code = keyCodeOf(event->keyval);
  // FALSE leaves keys the engine has no code for to GTK's further handling.
  if (code == KeyCode::KEY_NONE) return FALSE;
  GLContext::makeCurrent();
  // GDK repeats the press while a key is held, so the engine sees several presses before one
  // release.
  EventKeyboard key(code, event->type == GDK_KEY_PRESS);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
  return TRUE;
}

gboolean InputAdapter::onWindowKey(GtkWidget*, GdkEventKey* event, InputAdapter* adapter) {
  bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab || event->keyval == GDK_KEY_KP_Tab;
  if (!tab) return FALSE;
  // Straight to the focused widget, never to GTK's focus chain.
  gtk_window_propagate_key_event(adapter->_window, event);
  // TRUE even if the focused widget ignored the key, or the window would go on to move the focus.
  return TRUE;
}

void InputAdapter::beginTouch(Source source, GdkEventSequence* sequence, double x, double y) {
  if (_source != Source::NONE) return;
  Vec2 design = _view->convertToGL(Vec2(static_cast<float>(x), static_cast<float>(y)));
  const Size& area = _view->getDesignResolutionSize();
  // The edges count as inside: with a design width of 960, x = 960 starts a touch and 960.5 does
  // not. The design point serves this test alone; the raw widget coordinates are what is
  // dispatched.
  if (design.x < 0.0f || design.y < 0.0f || design.x > area.width || design.y > area.height) return;
  _source = source;
  _sequence = sequence;
  dispatchTouch(EventTouch::EventCode::BEGAN, x, y);
}

void InputAdapter::continueTouch(EventTouch::EventCode phase, double x, double y) {
  if (phase == EventTouch::EventCode::ENDED || phase == EventTouch::EventCode::CANCELLED) {
    // The slot is freed before the dispatch, so if a listener runs a nested main loop, a new press
    // can start a touch and a broken grab cannot cancel the finished one again.
    _source = Source::NONE;
    _sequence = nullptr;
  }
  dispatchTouch(phase, x, y);
}

void InputAdapter::dispatchTouch(EventTouch::EventCode phase, double x, double y) {
  // Kept for onGrabBroken, in widget coordinates.
  _lastX = x;
  _lastY = y;
  // The view takes arrays of touches; here there is always one, with id 0, whether it came from
  // mouse or finger.
  const intptr_t ids[] = {0};
  const float xs[] = {static_cast<float>(x)};
  const float ys[] = {static_cast<float>(y)};
  // Listeners run inside the calls below and may use GL, while GTK can have left another context
  // current.
  GLContext::makeCurrent();
  switch (phase) {
    case EventTouch::EventCode::BEGAN:
      _view->handleTouchesBegin(1, ids, xs, ys);
      break;
    case EventTouch::EventCode::MOVED:
      _view->handleTouchesMove(1, ids, xs, ys);
      break;
    case EventTouch::EventCode::ENDED:
      _view->handleTouchesEnd(1, ids, xs, ys);
      break;
    case EventTouch::EventCode::CANCELLED:
      _view->handleTouchesCancel(1, ids, xs, ys);
      break;
  }
}

}  // namespace cocos2d
