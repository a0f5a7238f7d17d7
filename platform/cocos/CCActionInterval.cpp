/*
 * Turns accumulated frame time into clamped progress for update.
 */
#include "platform/cocos/CCActionInterval.h"

#include <algorithm>

namespace cocos2d {

bool ActionInterval::initWithDuration(float duration) {
  _duration = std::max(duration, 0.0f);
  _elapsed = 0.0f;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0.0f;
}

void ActionInterval::step(float dt) {
  _elapsed += dt;
  // A zero duration counts as complete, avoiding the division. With duration 2, elapsed 0.5 gives
  // 0.25.
  float progress = _duration > 0.0f ? _elapsed / _duration : 1.0f;
  update(std::clamp(progress, 0.0f, 1.0f));
}

}  // namespace cocos2d
