#include "platform/win/QZWinGestureTracker.h"

#include <algorithm>
#include <cmath>

namespace qzwin {

namespace {

struct QZWinGestureRecord {
  GESTUREINFO info;
};

short toShort(double value) { return static_cast<short>(std::clamp(std::lround(value), -32768L, 32767L)); }

}  // namespace

bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info) {
  if (handle == nullptr || info == nullptr) return false;
  UINT size = info->cbSize;
  *info = reinterpret_cast<const QZWinGestureRecord*>(handle)->info;
  info->cbSize = size;
  return true;
}

QZWinGestureTracker::QZWinGestureTracker(QZWinMessageBus* bus, HWND window,
                                         std::function<void(Finger)> cancelFirstTouch)
    : _bus(bus), _window(window), _cancelFirstTouch(std::move(cancelFirstTouch)) {}

void QZWinGestureTracker::touchBegin(Finger finger, double x, double y) {
  if (_fingers.size() >= 2 || find(finger) != nullptr) return;
  _fingers.push_back({finger, x, y});
  if (_fingers.size() < 2) return;
  _fingerGesture = true;
  if (_cancelFirstTouch) _cancelFirstTouch(_fingers.front().finger);
  reportFingers(GF_BEGIN);
}

void QZWinGestureTracker::touchMove(Finger finger, double x, double y) {
  Point* point = find(finger);
  if (point == nullptr) return;
  point->x = x;
  point->y = y;
  if (_fingerGesture) reportFingers(0);
}

void QZWinGestureTracker::touchEnd(Finger finger) {
  Point* point = find(finger);
  if (point == nullptr) return;
  if (_fingerGesture) {
    reportFingers(GF_END);
    _fingerGesture = false;
  }
  _fingers.erase(_fingers.begin() + (point - _fingers.data()));
}

void QZWinGestureTracker::pinchBegin(double x, double y) {
  _pinchX = x;
  _pinchY = y;
  _pinchScale = 1.0;
  _pinching = true;
  report(GF_BEGIN, _pinchX, _pinchY, kTouchpadDistance);
}

void QZWinGestureTracker::pinchUpdate(double scale, double dx, double dy) {
  if (!_pinching) return;
  _pinchX += dx;
  _pinchY += dy;
  _pinchScale = scale;
  report(0, _pinchX, _pinchY, kTouchpadDistance * _pinchScale);
}

void QZWinGestureTracker::pinchEnd() {
  if (!_pinching) return;
  _pinching = false;
  report(GF_END, _pinchX, _pinchY, kTouchpadDistance * _pinchScale);
}

QZWinGestureTracker::Point* QZWinGestureTracker::find(Finger finger) {
  for (Point& point : _fingers) {
    if (point.finger == finger) return &point;
  }
  return nullptr;
}

void QZWinGestureTracker::reportFingers(DWORD flags) {
  const Point& a = _fingers[0];
  const Point& b = _fingers[1];
  report(flags, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, std::hypot(a.x - b.x, a.y - b.y));
}

void QZWinGestureTracker::report(DWORD flags, double x, double y, double distance) {
  QZWinGestureRecord zoom{};
  zoom.info.cbSize = sizeof(GESTUREINFO);
  zoom.info.dwFlags = flags;
  zoom.info.dwID = GID_ZOOM;
  zoom.info.hwndTarget = _window;
  zoom.info.ptsLocation = POINTS{toShort(x), toShort(y)};
  zoom.info.ullArguments = static_cast<std::uint64_t>(std::max(0L, std::lround(distance)));
  _bus->sendMessage(_window, WM_GESTURE, GID_ZOOM, reinterpret_cast<LPARAM>(&zoom));
  QZWinGestureRecord pan = zoom;
  pan.info.dwID = GID_PAN;
  pan.info.ullArguments = 0;
  _bus->sendMessage(_window, WM_GESTURE, GID_PAN, reinterpret_cast<LPARAM>(&pan));
}

}  // namespace qzwin
