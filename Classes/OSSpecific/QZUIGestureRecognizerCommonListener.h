// QZUIGestureRecognizerCommonListener: what a screen implements to receive pinch and pan
// events from the gesture recogniser. Main thread only.
#pragma once

#include "Classes/OSSpecific/QZUIGestureEventParam.h"

namespace qz_client_ui {

class QZUIGestureRecognizerCommonListener {
 public:
  // `param` is valid only during the call.
  virtual void notifyGesture(int type, QZUIGestureEventParam* param) = 0;
  virtual ~QZUIGestureRecognizerCommonListener() = default;
};

}  // namespace qz_client_ui
