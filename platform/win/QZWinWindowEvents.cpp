/*
 * Keeps the last known window state and turns each reported change into bus messages. Size and
 * state reports each copy the current state, alter their own fields and pass through enter(),
 * which compares old with new and sends at most one WM_SIZE. Mouse, close and capture reports go
 * straight out and leave the state alone.
 */
#include "platform/win/QZWinWindowEvents.h"

#include <algorithm>

namespace qzwin {

QZWinWindowEvents::QZWinWindowEvents(QZWinMessageBus* bus, HWND window, QZWinWindowQueries* queries)
    : _bus(bus), _window(window), _queries(queries) {}

std::optional<QZWinSizeMessage> QZWinWindowEvents::sizeMessageFor(const QZWinWindowState& before,
                                                                  const QZWinWindowState& after) {
  if (after.iconified) {
    // Size changes while minimised give no message, though enter() still stores them for the later
    // restore.
    if (before.iconified) return std::nullopt;
    return QZWinSizeMessage{SIZE_MINIMIZED, 0, 0};
  }
  bool changed = before.iconified || before.maximized != after.maximized || before.width != after.width ||
                 before.height != after.height;
  if (!changed) return std::nullopt;
  return QZWinSizeMessage{after.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, after.width, after.height};
}

void QZWinWindowEvents::expectClientSize(int width, int height) {
  QZWinWindowState expected = _state;
  expected.width = width;
  expected.height = height;
  _expected = expected;
}

void QZWinWindowEvents::onClientSize(int width, int height) {
  QZWinWindowState next = _state;
  next.width = width;
  next.height = height;
  bool resized = width != _state.width || height != _state.height;
  // Only a report of exactly the expected size uses up the expectation; other sizes leave it
  // pending.
  bool asked = _expected && _expected->width == width && _expected->height == height;
  if (asked) _expected.reset();
  if (resized && !asked && !next.maximized && !next.iconified) {
    // Without queries the client size at origin 0, 0 stands in for the frame. The listener gets
    // the address of a local, valid only during this call.
    RECT frame{0, 0, width, height};
    if (_queries != nullptr) _queries->getWindowRect(&frame);
    _bus->sendMessage(_window, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&frame));
  }
  enter(next);
}

void QZWinWindowEvents::onWindowState(bool iconified, bool maximized) {
  QZWinWindowState next = _state;
  next.iconified = iconified;
  next.maximized = maximized;
  enter(next);
}

void QZWinWindowEvents::onClose() { _bus->sendMessage(_window, WM_CLOSE, 0, 0); }

void QZWinWindowEvents::onLeftButton(bool pressed, int x, int y) {
  // Coordinates keep 16 bits each, so x = -5 travels as 0xFFFB and GET_X_LPARAM reads -5 again.
  _bus->sendMessage(_window, pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP, pressed ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void QZWinWindowEvents::onMouseMove(int x, int y, bool leftButtonDown) {
  _bus->sendMessage(_window, WM_MOUSEMOVE, leftButtonDown ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void QZWinWindowEvents::onCaptureLost() { _bus->sendMessage(_window, WM_CAPTURECHANGED, 0, 0); }

std::optional<QZWinClientPlacement> QZWinWindowEvents::queryMinClientSize(int frameWidth, int frameHeight) {
  MINMAXINFO info{};
  _bus->sendMessage(_window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (info.ptMinTrackSize.x <= 0 && info.ptMinTrackSize.y <= 0) return std::nullopt;
  // A minimum of 800x600 with a 16x39 frame gives 784x561; an axis left at zero is clamped to 0.
  int width = std::max(0, static_cast<int>(info.ptMinTrackSize.x) - frameWidth);
  int height = std::max(0, static_cast<int>(info.ptMinTrackSize.y) - frameHeight);
  return QZWinClientPlacement{0, 0, width, height};
}

void QZWinWindowEvents::enter(const QZWinWindowState& next) {
  std::optional<QZWinSizeMessage> message = sizeMessageFor(_state, next);
  // Stored before sending, so a listener that reads state() sees the new state.
  _state = next;
  if (message) {
    _bus->sendMessage(_window, WM_SIZE, message->kind, MAKELPARAM(message->width, message->height));
  }
}

}  // namespace qzwin
