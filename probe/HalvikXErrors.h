// Catches X protocol errors instead of Xlib's default handler, which prints and exits:
// a failing step then reports false. Single-threaded, process-wide.
#pragma once

#include <X11/Xlib.h>

class HalvikXErrors {
 public:
  static void install();
  static void reset();
  // Whether an error arrived since the last reset (call after XSync).
  static bool occurred();

 private:
  static int onError(Display* display, XErrorEvent* event);
  static bool occurred_;
};
