// QZWinGestureTracker: two-finger gestures as the Windows integration receives them — WM_GESTURE
// messages with zoom begin/update/end (the argument is the distance between the fingers in
// pixels) and pan begin/update/end, each located at the fingers' centre in screen coordinates.
// Fed with the fingers of a touch screen or with a touchpad's pinch (its scale times a fixed
// distance stands in for the fingers' distance). A finger alone is the left button, as a
// touch screen's first finger is on Windows: WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP in
// client coordinates. When a second finger lands, the first finger's button goes up before
// the zoom begins and its touch is handed to `cancelFirstTouch`, so a pinch never draws. A
// third finger is not followed. Portable: the GTK window feeds it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/QZWinMessageBus.h"

namespace qzwin {}  // namespace qzwin

// What a WM_GESTURE message's handle points to; the sender keeps it for that message only.
struct QZWinGestureHandle {
  GESTUREINFO info;
};

namespace qzwin {

// Reads the gesture a WM_GESTURE message carries (its LPARAM), during that message only.
bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info);

class QZWinGestureTracker {
 public:
  using Finger = std::uintptr_t;
  // The distance a touchpad pinch starts with; its scale multiplies it.
  static constexpr double kTouchpadDistance = 1000.0;

  // Where a finger is, in the client area and on the screen.
  struct TouchPoint {
    double clientX;
    double clientY;
    double screenX;
    double screenY;
  };

  QZWinGestureTracker(QZWinMessageBus* bus, HWND window, std::function<void(Finger)> cancelFirstTouch);

  void touchBegin(Finger finger, const TouchPoint& at);
  void touchMove(Finger finger, const TouchPoint& at);
  // The finger lifted, or its touch was cancelled.
  void touchEnd(Finger finger);

  // The pinch's centre in screen coordinates; the update's scale is relative to the start and
  // (dx, dy) is how far the centre moved since the previous event.
  void pinchBegin(double x, double y);
  void pinchUpdate(double scale, double dx, double dy);
  void pinchEnd();

 private:
  struct Point {
    Finger finger;
    TouchPoint at;
  };

  Point* find(Finger finger);
  // The left-button message of the first finger at its place.
  void sendButton(UINT message, WPARAM buttons);
  void releaseButton();
  void reportFingers(DWORD flags);
  void report(DWORD flags, double x, double y, double distance);

  QZWinMessageBus* const _bus;
  const HWND _window;
  std::function<void(Finger)> _cancelFirstTouch;
  std::vector<Point> _fingers;  // at most two, the first to land first
  bool _buttonDown = false;     // the first finger holds the left button
  bool _fingerGesture = false;
  double _pinchX = 0.0;
  double _pinchY = 0.0;
  double _pinchScale = 1.0;
  bool _pinching = false;
};

}  // namespace qzwin
