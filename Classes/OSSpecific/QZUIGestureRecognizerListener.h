// QZUIGestureRecognizerListener: where the platform part of the gesture recogniser reports
// (the portable part). Main thread only.
#pragma once

#include "Classes/OSSpecific/QZUIGestureEventParam.h"

namespace qz_client_ui {

class QZUIGestureRecognizerListener {
 public:
  // `param` is valid only during the call.
  virtual void notifyGesture(int type, QZUIGestureEventParam* param) = 0;
  virtual ~QZUIGestureRecognizerListener() = default;
};

}  // namespace qz_client_ui
