/*
 * Turns finger and touchpad input into button and gesture messages on the bus. One finger drives
 * the button path; a second one releases the button and switches to the gesture path, which ends
 * when either finger lifts. A touchpad pinch keeps its own centre and scale and joins the fingers
 * at the same final step, where each report goes out as a zoom and then a pan.
 */
#include "platform/win/QZWinGestureTracker.h"

#include <algorithm>
#include <cmath>

namespace qzwin {

namespace {

// Clamps after rounding, as a plain cast could wrap: 40000.4 becomes 32767.
short toShort(double value) { return static_cast<short>(std::clamp(std::lround(value), -32768L, 32767L)); }

}  // namespace

bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info) {
  if (handle == nullptr || info == nullptr) return false;
  // The copy would overwrite the caller's size field, so it is kept aside and put back.
  UINT size = info->cbSize;
  *info = handle->info;
  info->cbSize = size;
  return true;
}

QZWinGestureTracker::QZWinGestureTracker(QZWinMessageBus* bus, HWND window,
                                         std::function<void(Finger)> cancelFirstTouch)
    : _bus(bus), _window(window), _cancelFirstTouch(std::move(cancelFirstTouch)) {}

void QZWinGestureTracker::touchBegin(Finger finger, const TouchPoint& at) {
  // A repeated landing of a followed finger is ignored too, so the list holds no duplicates.
  if (_fingers.size() >= 2 || find(finger) != nullptr) return;
  _fingers.push_back({finger, at});
  if (_fingers.size() < 2) {
    _buttonDown = true;
    sendButton(WM_LBUTTONDOWN, MK_LBUTTON);
    return;
  }
  _fingerGesture = true;
  // Before the zoom begins, so the button never stays down under a pinch.
  releaseButton();
  if (_cancelFirstTouch) _cancelFirstTouch(_fingers.front().finger);
  reportFingers(GF_BEGIN);
}

void QZWinGestureTracker::touchMove(Finger finger, const TouchPoint& at) {
  Point* point = find(finger);
  if (point == nullptr) return;
  point->at = at;
  if (_fingerGesture) {
    reportFingers(0);
  } else if (_buttonDown) {
    sendButton(WM_MOUSEMOVE, MK_LBUTTON);
  }
}

void QZWinGestureTracker::touchEnd(Finger finger) {
  Point* point = find(finger);
  if (point == nullptr) return;
  if (_fingerGesture) {
    // Reported while both points are still listed, since the centre and distance need the pair.
    // The finger left over then sends neither button nor gesture messages until another one lands.
    reportFingers(GF_END);
    _fingerGesture = false;
  }
  // Only the first finger can hold the button, and only while it is alone.
  releaseButton();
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
  // The scale is relative to the start, not to the last update: 1.5 gives 1500.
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

void QZWinGestureTracker::sendButton(UINT message, WPARAM buttons) {
  const TouchPoint& at = _fingers.front().at;
  // Floor, unlike a cast, keeps -0.5 outside the area as -1.
  auto x = static_cast<int>(std::floor(at.clientX));
  auto y = static_cast<int>(std::floor(at.clientY));
  _bus->sendMessage(_window, message, buttons, MAKELPARAM(x, y));
}

void QZWinGestureTracker::releaseButton() {
  if (!_buttonDown) return;
  _buttonDown = false;
  sendButton(WM_LBUTTONUP, 0);
}

void QZWinGestureTracker::reportFingers(DWORD flags) {
  const TouchPoint& a = _fingers[0].at;
  const TouchPoint& b = _fingers[1].at;
  // Fingers at (100, 100) and (400, 500) give centre (250, 300) and distance 500.
  report(flags, (a.screenX + b.screenX) / 2.0, (a.screenY + b.screenY) / 2.0,
         std::hypot(a.screenX - b.screenX, a.screenY - b.screenY));
}

void QZWinGestureTracker::report(DWORD flags, double x, double y, double distance) {
  QZWinGestureHandle zoom{};
  zoom.info.cbSize = sizeof(GESTUREINFO);
  zoom.info.dwFlags = flags;
  zoom.info.dwID = GID_ZOOM;
  zoom.info.hwndTarget = _window;
  zoom.info.ptsLocation = POINTS{toShort(x), toShort(y)};
  zoom.info.ullArguments = static_cast<std::uint64_t>(std::max(0L, std::lround(distance)));
  _bus->sendMessage(_window, WM_GESTURE, GID_ZOOM, reinterpret_cast<LPARAM>(&zoom));
  // The pan shares the zoom's flags and location but carries no distance.
  QZWinGestureHandle pan = zoom;
  pan.info.dwID = GID_PAN;
  pan.info.ullArguments = 0;
  _bus->sendMessage(_window, WM_GESTURE, GID_PAN, reinterpret_cast<LPARAM>(&pan));
}

}  // namespace qzwin
