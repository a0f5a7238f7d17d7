/*
 * Opens its own display connection, checks that the window lists WM_DELETE_WINDOW among its
 * protocols, and sends it that message. Xlib reports request errors through a callback, so
 * g_failed carries them from noteError back to sendOn.
 */
#include "tools/window-close/WindowCloseMessage.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qztools {

namespace {

bool g_failed = false;

// Xlib's default handler ends the process on such an error; this one just records it, and Xlib
// ignores the returned value.
int noteError(Display*, XErrorEvent*) {
  g_failed = true;
  return 0;
}

bool takesDeleteWindow(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &protocols, &count) == 0) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == deleteWindow;
  XFree(protocols);
  return found;
}

bool sendOn(Display* display, Window window, std::string& error) {
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!takesDeleteWindow(display, window, deleteWindow)) {
    // Waits until the server has handled all requests, so that an error for a missing window is in
    // g_failed before it picks the message.
    XSync(display, False);
    error = g_failed ? "no such window" : "the window does not take WM_DELETE_WINDOW";
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // XSendEvent only queues the request; an error can be seen only after this round trip.
  XSync(display, False);
  if (g_failed) error = "the message could not be sent";
  return !g_failed;
}

}  // namespace

bool sendCloseMessage(const std::string& displayName, unsigned long window, std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (display == nullptr) {
    error = "cannot open the display " + (displayName.empty() ? std::string("$DISPLAY") : displayName);
    return false;
  }
  g_failed = false;
  auto previous = XSetErrorHandler(noteError);
  const bool sent = sendOn(display, static_cast<Window>(window), error);
  // The handler is process-wide, so the caller's own is put back on success and failure alike.
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return sent;
}

}  // namespace qztools
