// QZWinWindowEvents: turns what happens to the main window (its client size, its state, the
// close button, the left button, a lost grab) into the window messages the Windows
// integration handles, and sends them through the message bus. A size change the program did
// not ask for (the user dragging the frame) is announced by WM_SIZING before its WM_SIZE.
// Leaving the minimised or maximised state gives a WM_SIZE even when the size stayed, as a
// Windows window reports it. Portable: the GTK window feeds it. Main thread only.
#pragma once

#include <optional>

#include "platform/win/QZWinFrameGeometry.h"
#include "platform/win/QZWinMessageBus.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qzwin {

struct QZWinWindowState {
  int width = 0;  // client size in pixels
  int height = 0;
  bool iconified = false;
  bool maximized = false;
};

struct QZWinSizeMessage {
  WPARAM kind;  // SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED
  int width;    // 0 x 0 for a minimised window
  int height;
};

class QZWinWindowEvents {
 public:
  QZWinWindowEvents(QZWinMessageBus* bus, HWND window, QZWinWindowQueries* queries);

  // The WM_SIZE that going from `before` to `after` gives, if any.
  static std::optional<QZWinSizeMessage> sizeMessageFor(const QZWinWindowState& before, const QZWinWindowState& after);

  const QZWinWindowState& state() const { return _state; }
  // Where the window starts: no message for it.
  void setInitialState(const QZWinWindowState& state) { _state = state; }

  // The program is about to resize the client area itself: no WM_SIZING for that size.
  void expectClientSize(int width, int height);
  void onClientSize(int width, int height);
  void onWindowState(bool iconified, bool maximized);
  void onClose();
  // Client coordinates.
  void onLeftButton(bool pressed, int x, int y);
  void onMouseMove(int x, int y, bool leftButtonDown);
  void onCaptureLost();
  // Asks the listeners for the minimum window size (WM_GETMINMAXINFO) and answers the
  // minimum client size, the frame's width and height taken off; none when nobody set one.
  std::optional<QZWinClientPlacement> queryMinClientSize(int frameWidth, int frameHeight);

 private:
  void enter(const QZWinWindowState& next);

  QZWinMessageBus* const _bus;
  const HWND _window;
  QZWinWindowQueries* const _queries;
  QZWinWindowState _state;
  std::optional<QZWinWindowState> _expected;
};

}  // namespace qzwin
