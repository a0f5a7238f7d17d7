// The parameters of a gesture event: built on the sender's stack, valid only during the call.
// A receiver tells them apart by the event type and a down-cast that tests the class.
// Positions are in design coordinates with y upwards, as touches are. Plain values; main thread.
#pragma once

namespace qz_client_ui {

// Event types.
constexpr int QZUI_GESTURE_TYPE_PINCH = 2;
constexpr int QZUI_GESTURE_TYPE_PAN = 3;

// Phases: began, moved, ended; NONE is the value of a parameter no phase was set on.
constexpr int QZUI_GESTURE_PHASE_BEGAN = 0;
constexpr int QZUI_GESTURE_PHASE_MOVED = 1;
constexpr int QZUI_GESTURE_PHASE_ENDED = 2;
constexpr int QZUI_GESTURE_PHASE_NONE = 3;

class QZUIGestureEventParam {
 public:
  virtual ~QZUIGestureEventParam() = default;
};

class QZUIGestureEventParamPinch : public QZUIGestureEventParam {
 public:
  float x = 0.0f;  // the fingers' centre
  float y = 0.0f;
  float scale = 1.0f;  // cumulative since the pinch began
  int phase = QZUI_GESTURE_PHASE_NONE;
};

class QZUIGestureEventParamPan : public QZUIGestureEventParam {
 public:
  float x = 0.0f;  // the current position
  float y = 0.0f;
  int phase = QZUI_GESTURE_PHASE_NONE;
};

}  // namespace qz_client_ui
