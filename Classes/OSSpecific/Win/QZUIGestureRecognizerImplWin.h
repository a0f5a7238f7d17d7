// QZUIGestureRecognizerImplWin: the gesture recogniser's part on the main window's messages.
// Zoom and pan gestures (WM_GESTURE) become pinch and pan events; while one-finger pan is on,
// a left-button drag becomes a pan too. The button is followed whether or not one-finger pan
// is on, so switching it on during a drag pans at once. Points are mapped as touches are:
// client pixels through the director's view into design coordinates with y upwards (gesture
// points arrive in screen coordinates and are made client ones first). Every message goes on
// to the window's previous procedure through the receiver. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "Classes/OSSpecific/QZUIGestureRecognizer.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerListener.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowMessageListener.h"
#include "platform/cocos/CCVec2.h"
#include "platform/win/QZWinWindowQueries.h"

namespace qz_client_ui {

class QZUIGestureRecognizerImplWin : public QZUIGestureRecognizer, public QZUIWindowMessageListener {
 public:
  // Reports to `owner`; `queries` answer for the main window (null: no event can be mapped).
  QZUIGestureRecognizerImplWin(QZUIGestureRecognizerListener* owner, QZUIMessageReceiver* receiver,
                               qzwin::QZWinWindowQueries* queries);
  ~QZUIGestureRecognizerImplWin() override;

  // Registers with the receiver.
  bool init() override;
  void setOneFingerPan(bool enabled) override { _oneFingerPan = enabled; }

  int notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // One zoom or pan gesture as GetGestureInfo reads it.
  void notifyPinch(const GESTUREINFO& info);
  void notifyPan(const GESTUREINFO& info);

 private:
  void notifyGestureMessage(HGESTUREINFO handle);
  // A left-button message's point (client pixels) as a pan of the given phase.
  void notifyMousePan(LPARAM point, int phase);
  // Client pixels to design coordinates, y upwards; none for a window without a client area.
  std::optional<cocos2d::Vec2> convertPointsWinToCocos(POINT client);
  std::optional<cocos2d::Vec2> convertScreenPoint(POINTS screen);

  QZUIGestureRecognizerListener* const _owner;
  QZUIMessageReceiver* const _receiver;
  qzwin::QZWinWindowQueries* const _queries;
  std::uint64_t _previousPinchDistance = 0;
  double _scale = 1.0;
  bool _oneFingerPan = false;
  bool _mouseDown = false;
};

}  // namespace qz_client_ui
