// QZUIGestureRecognizer: the platform part of the gesture recogniser, which turns the
// platform's gestures into pinch and pan events for its owner. Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIGestureRecognizer {
 public:
  virtual bool init() = 0;
  // On: a left-button drag (or a finger's) pans too.
  virtual void setOneFingerPan(bool enabled) = 0;
  virtual ~QZUIGestureRecognizer() = default;
};

}  // namespace qz_client_ui
