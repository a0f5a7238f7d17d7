// InputAdapter: the one way GDK input reaches the engine. The left mouse button and the first
// finger become touch 0 in design coordinates: a press in the black bands starts nothing, a
// started touch follows its moves and its end outside the window, a broken grab cancels it,
// and pointer events GDK emulates from touches are ignored. Keys reach the engine only while
// the GL area has focus (keys typed into a widget laid over it never do), and GTK's own Tab
// focus chain is off. Every event it handles goes first to the observer, if one is set (the
// window services put their message bus there), then to this default handling.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCEventTouch.h"

namespace cocos2d {

class GLView;

class InputAdapter {
 public:
  using Observer = std::function<void(GdkEvent*)>;

  // Asks for the GL area's input events: call before the area is realised.
  InputAdapter(GLView* view, GtkWindow* window, GtkWidget* glArea);
  ~InputAdapter();
  InputAdapter(const InputAdapter&) = delete;
  InputAdapter& operator=(const InputAdapter&) = delete;

  void setObserver(Observer observer) { _observer = std::move(observer); }
  // Hands an event of the window (size, close, state) to the observer.
  void observe(GdkEvent* event);

  // The engine's code for a GDK key value; KEY_NONE for keys the engine does not name.
  static EventKeyboard::KeyCode keyCodeOf(guint keyval);

 private:
  enum class Source { NONE, MOUSE, TOUCH };

  static gboolean onButton(GtkWidget* widget, GdkEventButton* event, InputAdapter* adapter);
  static gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, InputAdapter* adapter);
  static gboolean onTouch(GtkWidget* widget, GdkEventTouch* event, InputAdapter* adapter);
  static gboolean onGrabBroken(GtkWidget* widget, GdkEventGrabBroken* event, InputAdapter* adapter);
  static gboolean onKey(GtkWidget* widget, GdkEventKey* event, InputAdapter* adapter);
  static gboolean onWindowKey(GtkWidget* widget, GdkEventKey* event, InputAdapter* adapter);

  void beginTouch(Source source, GdkEventSequence* sequence, double x, double y);
  void continueTouch(EventTouch::EventCode phase, double x, double y);
  void dispatchTouch(EventTouch::EventCode phase, double x, double y);

  GLView* const _view;
  GtkWindow* const _window;
  GtkWidget* const _glArea;
  Observer _observer;
  Source _source = Source::NONE;
  GdkEventSequence* _sequence = nullptr;
  double _lastX = 0.0;
  double _lastY = 0.0;
};

}  // namespace cocos2d
