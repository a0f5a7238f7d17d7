// What a gesture event carried, as the gesture recogniser tests compare it. Main thread only.
#pragma once

#include <cmath>
#include <ostream>
#include <vector>

#include "Classes/OSSpecific/QZUIGestureEventParam.h"

namespace qztest {

struct GestureEventRecord {
  int type;
  int phase;
  float x;
  float y;
  float scale;  // 0 for a pan

  bool operator==(const GestureEventRecord& o) const {
    return type == o.type && phase == o.phase && x == o.x && y == o.y && std::fabs(scale - o.scale) < 1e-5f;
  }
};

inline std::ostream& operator<<(std::ostream& out, const GestureEventRecord& e) {
  return out << "{type " << e.type << ", phase " << e.phase << ", " << e.x << ", " << e.y << ", scale " << e.scale
             << "}";
}

// The record of one event; a parameter of a class the type does not name gives type -1.
inline GestureEventRecord recordOf(int type, qz_client_ui::QZUIGestureEventParam* param) {
  using namespace qz_client_ui;
  if (auto* pinch = dynamic_cast<QZUIGestureEventParamPinch*>(param); pinch && type == QZUI_GESTURE_TYPE_PINCH) {
    return {type, pinch->phase, pinch->x, pinch->y, pinch->scale};
  }
  if (auto* pan = dynamic_cast<QZUIGestureEventParamPan*>(param); pan && type == QZUI_GESTURE_TYPE_PAN) {
    return {type, pan->phase, pan->x, pan->y, 0.0f};
  }
  return {-1, -1, 0.0f, 0.0f, 0.0f};
}

// Records every event it is handed; `Interface` is one of the recogniser's listener interfaces.
template <class Interface>
class GestureRecorder : public Interface {
 public:
  void notifyGesture(int type, qz_client_ui::QZUIGestureEventParam* param) override {
    events.push_back(recordOf(type, param));
  }
  std::vector<GestureEventRecord> events;
};

}  // namespace qztest
