#include "platform/cocos/CCFramePacer.h"

namespace cocos2d {

namespace {

// A tick this close before the due time still steps, so clock jitter does not skip frames.
constexpr int64_t kSlackMicros = 1500;

}  // namespace

bool FramePacer::isStepDue(int64_t frameTimeMicros, int64_t intervalMicros) {
  if (_started && frameTimeMicros < _nextStepMicros - kSlackMicros) return false;
  bool fellBehind = !_started || frameTimeMicros - _nextStepMicros > intervalMicros;
  _nextStepMicros = fellBehind ? frameTimeMicros + intervalMicros : _nextStepMicros + intervalMicros;
  _started = true;
  return true;
}

}  // namespace cocos2d
