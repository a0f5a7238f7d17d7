// FramePacer: picks the frame-clock ticks on which the director steps, so steps follow the
// animation interval whatever the clock's rate: a faster clock skips ticks, a late tick steps
// at once and the count starts again from it. Value type; used on the main thread.
#pragma once

#include <cstdint>

namespace cocos2d {

class FramePacer {
 public:
  // True when a step is due at this tick (microseconds of a monotonic clock).
  bool isStepDue(int64_t frameTimeMicros, int64_t intervalMicros);

 private:
  int64_t _nextStepMicros = 0;
  bool _started = false;
};

}  // namespace cocos2d
