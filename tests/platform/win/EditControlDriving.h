// Driving the window's edit controls in tests: key presses and releases, focus and button presses
// handed to a window as GDK hands them over, not through the X server (the test display, and its
// keyboard focus, are shared with every test running beside this one), and where a widget lies.
// Main thread only.
#pragma once

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <string>

namespace qztest {

inline void key(GtkWindow* window, guint keyval, bool press) {
  GdkEvent* event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count)) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
  }
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(GTK_WIDGET(window), event);
  gdk_event_free(event);
}

inline void tap(GtkWindow* window, guint keyval) {
  key(window, keyval, true);
  key(window, keyval, false);
}

// One key per character of the UTF-8 `text`.
inline void type(GtkWindow* window, const std::string& text) {
  for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
    tap(window, gdk_unicode_to_keyval(g_utf8_get_char(at)));
  }
}

// Gives the window the keyboard focus (no window manager does so on the test display).
inline void focusWindow(GtkWindow* window) {
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
  focus->focus_change.in = TRUE;
  gtk_widget_send_focus_change(GTK_WIDGET(window), focus);
  gdk_event_free(focus);
}

// A primary-button press or release at (x, y) of `widget`'s window.
inline void button(GtkWidget* widget, double x, double y, bool press) {
  GdkEvent* event = gdk_event_new(press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

inline void pressButton(GtkWidget* widget, double x, double y) { button(widget, x, y, true); }

inline void click(GtkWidget* widget, double x, double y) {
  button(widget, x, y, true);
  button(widget, x, y, false);
}

// The widget's rectangle in the window's client coordinates (an overlay child has a window
// of its own, so its allocation alone does not say where it is).
inline GtkAllocation placeOf(GtkWidget* widget) {
  GtkAllocation at;
  gtk_widget_get_allocation(widget, &at);
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &at.x, &at.y);
  return at;
}

// "x,y wxh".
inline std::string placeText(GtkWidget* widget) {
  GtkAllocation at = placeOf(widget);
  return std::to_string(at.x) + "," + std::to_string(at.y) + " " + std::to_string(at.width) + "x" +
         std::to_string(at.height);
}

}  // namespace qztest
