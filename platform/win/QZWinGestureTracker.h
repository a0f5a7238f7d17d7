// QZWinGestureTracker: two-finger gestures as the Windows integration receives them — WM_GESTURE
// messages with zoom begin/update/end (the argument is the distance between the fingers in
// pixels) and pan begin/update/end, each located at the fingers' centre in screen coordinates.
// Fed with the fingers of a touch screen or with a touchpad's pinch (its scale times a fixed
// distance stands in for the fingers' distance). When a second finger lands, the first
// finger's touch is handed to `cancelFirstTouch`, so a pinch never draws. A third finger is
// not followed. Portable: the GTK window feeds it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/QZWinMessageBus.h"

namespace qzwin {

// Reads the gesture a WM_GESTURE message carries (its LPARAM), during that message only.
bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info);

class QZWinGestureTracker {
 public:
  using Finger = std::uintptr_t;
  // The distance a touchpad pinch starts with; its scale multiplies it.
  static constexpr double kTouchpadDistance = 1000.0;

  QZWinGestureTracker(QZWinMessageBus* bus, HWND window, std::function<void(Finger)> cancelFirstTouch);

  // Screen coordinates.
  void touchBegin(Finger finger, double x, double y);
  void touchMove(Finger finger, double x, double y);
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
    double x;
    double y;
  };

  Point* find(Finger finger);
  void reportFingers(DWORD flags);
  void report(DWORD flags, double x, double y, double distance);

  QZWinMessageBus* const _bus;
  const HWND _window;
  std::function<void(Finger)> _cancelFirstTouch;
  std::vector<Point> _fingers;  // at most two, the first to land first
  bool _fingerGesture = false;
  double _pinchX = 0.0;
  double _pinchY = 0.0;
  double _pinchScale = 1.0;
  bool _pinching = false;
};

}  // namespace qzwin
