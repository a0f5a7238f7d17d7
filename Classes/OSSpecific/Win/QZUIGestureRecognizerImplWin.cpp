/*
 * Turns gesture and left-button messages into pinch and pan events, and calls the owner before the
 * message handler returns. Gesture messages go through notifyGestureMessage to notifyPinch or
 * notifyPan, button messages to notifyMousePan. Both routes end in convertPointsWinToCocos, and an
 * event whose point cannot be mapped is dropped. Between messages the object remembers the pinch's
 * running scale and last distance, and whether the button is down.
 */
#include "Classes/OSSpecific/Win/QZUIGestureRecognizerImplWin.h"

#include <algorithm>
#include <cmath>

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/OSSpecific/QZUIGestureEventParam.h"
#include "platform/cocos/CCDirector.h"
#include "platform/win/QZWinGestureTracker.h"

namespace qz_client_ui {

namespace {

// Each step changes the scale by this share of the fingers' relative change of distance.
constexpr double kPinchDamping = 0.9;

// Truncated to a whole value within the signed 16-bit range, never wrapped.
float toShortRange(float value) { return std::trunc(std::clamp(value, -32768.0f, 32767.0f)); }

// GF_BEGIN wins when both flags are set; a message with neither counts as moved.
int phaseOf(DWORD flags) {
  if ((flags & GF_BEGIN) != 0) return QZUI_GESTURE_PHASE_BEGAN;
  if ((flags & GF_END) != 0) return QZUI_GESTURE_PHASE_ENDED;
  return QZUI_GESTURE_PHASE_MOVED;
}

}  // namespace

QZUIGestureRecognizerImplWin::QZUIGestureRecognizerImplWin(QZUIGestureRecognizerListener* owner,
                                                           QZUIMessageReceiver* receiver,
                                                           qzwin::QZWinWindowQueries* queries)
    : _owner(owner), _receiver(receiver), _queries(queries) {}

// Undoes init; the receiver must outlive this object, because it is called here.
QZUIGestureRecognizerImplWin::~QZUIGestureRecognizerImplWin() { _receiver->removeListener(this); }

bool QZUIGestureRecognizerImplWin::init() {
  _receiver->addListener(this);
  return true;
}

int QZUIGestureRecognizerImplWin::notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) {
    QZUI_LOG_ERROR("QZUIGestureRecognizerImplWin::notifyWindowMessage");
    return 0;
  }
  switch (message) {
    case WM_GESTURE:
      notifyGestureMessage(reinterpret_cast<HGESTUREINFO>(lParam));
      break;
    case WM_LBUTTONDOWN:
      notifyMousePan(lParam, QZUI_GESTURE_PHASE_BEGAN);
      _mouseDown = true;
      break;
    case WM_MOUSEMOVE:
      if (!_mouseDown) break;
      // A move without the button: it went up where this window did not see it.
      _mouseDown = (wParam & MK_LBUTTON) != 0;
      // A lost release ends the pan at the current point, and the check above then drops further
      // moves until the next press.
      notifyMousePan(lParam, _mouseDown ? QZUI_GESTURE_PHASE_MOVED : QZUI_GESTURE_PHASE_ENDED);
      break;
    case WM_LBUTTONUP:
      notifyMousePan(lParam, QZUI_GESTURE_PHASE_ENDED);
      _mouseDown = false;
      break;
    default:
      break;
  }
  return 0;
}

void QZUIGestureRecognizerImplWin::notifyGestureMessage(HGESTUREINFO handle) {
  GESTUREINFO info{};
  info.cbSize = sizeof(GESTUREINFO);
  if (handle == nullptr || !qzwin::GetGestureInfo(handle, &info)) {
    QZUI_LOG_ERROR("QZUIGestureRecognizerImplWin::notifyGestureMessage");
    return;
  }
  if (info.dwID == GID_ZOOM) notifyPinch(info);
  if (info.dwID == GID_PAN) notifyPan(info);
}

void QZUIGestureRecognizerImplWin::notifyPinch(const GESTUREINFO& info) {
  int phase = phaseOf(info.dwFlags);
  if (phase == QZUI_GESTURE_PHASE_BEGAN) {
    _scale = 1.0;
  } else if (_previousPinchDistance != 0) {
    // Without a distance before (no message yet) there is nothing to compare with.
    auto before = static_cast<double>(_previousPinchDistance);
    // Both distances are doubles before the subtraction, because an unsigned difference would wrap
    // when the fingers close in.
    auto now = static_cast<double>(info.ullArguments);
    // From 200 to 300 the factor is 100 / 200 * 0.9 + 1 = 1.45; back to 200 it is -100 / 300 * 0.9
    // + 1 = 0.7, which leaves the scale at 1.015, not exactly 1.
    _scale *= (now - before) / before * kPinchDamping + 1.0;
  }
  // Stored before the point is mapped, so a step whose event is dropped still counts towards the
  // scale. A stored zero makes the next step skip the division.
  _previousPinchDistance = info.ullArguments;
  std::optional<cocos2d::Vec2> at = convertScreenPoint(info.ptsLocation);
  if (!at) return;
  QZUIGestureEventParamPinch pinch;
  pinch.x = at->x;
  pinch.y = at->y;
  pinch.scale = static_cast<float>(_scale);
  pinch.phase = phase;
  _owner->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &pinch);
}

void QZUIGestureRecognizerImplWin::notifyPan(const GESTUREINFO& info) {
  std::optional<cocos2d::Vec2> at = convertScreenPoint(info.ptsLocation);
  if (!at) return;
  QZUIGestureEventParamPan pan;
  pan.x = at->x;
  pan.y = at->y;
  pan.phase = phaseOf(info.dwFlags);
  _owner->notifyGesture(QZUI_GESTURE_TYPE_PAN, &pan);
}

void QZUIGestureRecognizerImplWin::notifyMousePan(LPARAM point, int phase) {
  // Tested here and not in the message switch, so _mouseDown stays current while the setting is
  // off. A pan switched on during a drag starts with a moved phase, without a began.
  if (!_oneFingerPan) return;
  // These macros keep the sign, which LOWORD and HIWORD would lose for a point left of or above
  // the client area.
  std::optional<cocos2d::Vec2> at = convertPointsWinToCocos(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
  if (!at) return;
  QZUIGestureEventParamPan pan;
  pan.x = at->x;
  pan.y = at->y;
  pan.phase = phase;
  _owner->notifyGesture(QZUI_GESTURE_TYPE_PAN, &pan);
}

std::optional<cocos2d::Vec2> QZUIGestureRecognizerImplWin::convertScreenPoint(POINTS screen) {
  POINT point{screen.x, screen.y};
  if (_queries == nullptr || !_queries->screenToClient(&point)) {
    QZUI_LOG_ERROR("QZUIGestureRecognizerImplWin::convertScreenPoint");
    return std::nullopt;
  }
  return convertPointsWinToCocos(point);
}

std::optional<cocos2d::Vec2> QZUIGestureRecognizerImplWin::convertPointsWinToCocos(POINT client) {
  RECT area{};
  if (_queries == nullptr || !_queries->getClientRect(&area)) {
    QZUI_LOG_ERROR("QZUIGestureRecognizerImplWin::convertPointsWinToCocos");
    return std::nullopt;
  }
  // A minimised window has no client area, and the view no scale to map through.
  if (area.right - area.left <= 0 || area.bottom - area.top <= 0) return std::nullopt;
  cocos2d::Vec2 design = cocos2d::Director::getInstance()->convertToGL(
      cocos2d::Vec2(static_cast<float>(client.x), static_cast<float>(client.y)));
  // For example, 120.7 becomes 120, -3.9 becomes -3 and 40000 becomes 32767.
  return cocos2d::Vec2(toShortRange(design.x), toShortRange(design.y));
}

}  // namespace qz_client_ui
