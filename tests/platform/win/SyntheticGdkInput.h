// Synthetic GDK input for the window tests: touches and touchpad pinches delivered to the GL
// area as GDK would hand them over, each carrying the screen coordinates the test chooses.
// Two-finger gestures cannot be made any other way without a touch device. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "platform/cocos/CCGLViewImpl.h"

namespace qztest {

class SyntheticGdkInput {
 public:
  // Events for `area`, whose top-left corner the events place at (screenX, screenY).
  SyntheticGdkInput(GtkWidget* area, double screenX, double screenY)
      : _area(area), _screenX(screenX), _screenY(screenY) {}

  // Events for the GL area of `view`, at the area's real place on the screen.
  static SyntheticGdkInput forView(cocos2d::GLViewImpl* view) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(view->getWindow())), &x, &y);
    int areaX = 0;
    int areaY = 0;
    gtk_widget_translate_coordinates(view->getGLArea(), GTK_WIDGET(view->getWindow()), 0, 0, &areaX, &areaY);
    return SyntheticGdkInput(view->getGLArea(), x + areaX, y + areaY);
  }

  GdkEvent* areaEvent(GdkEventType type) const {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(_area)));
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    return event;
  }

  // Hands the event to the area, frees it, and runs what the window queued for right after it.
  void deliver(GdkEvent* event) const {
    gtk_widget_event(_area, event);
    gdk_event_free(event);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // A touch of `finger` at (x, y) in the area.
  void touch(GdkEventType type, std::uintptr_t finger, double x, double y) const {
    GdkEvent* event = areaEvent(type);
    event->touch.sequence = reinterpret_cast<GdkEventSequence*>(finger);
    event->touch.x = x;
    event->touch.y = y;
    event->touch.x_root = x + _screenX;
    event->touch.y_root = y + _screenY;
    deliver(event);
  }

  // A two-finger touchpad pinch centred at (x, y) in the area.
  void pinch(GdkTouchpadGesturePhase phase, double x, double y, double scale, double dx, double dy) const {
    GdkEvent* event = areaEvent(GDK_TOUCHPAD_PINCH);
    event->touchpad_pinch.phase = phase;
    event->touchpad_pinch.n_fingers = 2;
    event->touchpad_pinch.x = x;
    event->touchpad_pinch.y = y;
    event->touchpad_pinch.x_root = x + _screenX;
    event->touchpad_pinch.y_root = y + _screenY;
    event->touchpad_pinch.dx = dx;
    event->touchpad_pinch.dy = dy;
    event->touchpad_pinch.scale = scale;
    deliver(event);
  }

 private:
  GtkWidget* const _area;
  const double _screenX;
  const double _screenY;
};

}  // namespace qztest
