/*
 * Forwards each step to an inner action and restarts it when it is done. One reference to that
 * action is held from create until the destructor.
 */
#include "platform/cocos/CCRepeatForever.h"

#include <cmath>

namespace cocos2d {

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (action == nullptr) return nullptr;
  RepeatForever* repeat = new RepeatForever();
  action->retain();
  repeat->_innerAction = action;
  repeat->autorelease();
  return repeat;
}

RepeatForever::~RepeatForever() {
  if (_innerAction != nullptr) _innerAction->release();
}

RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(_innerAction->clone())); }

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerAction->startWithTarget(target);
}

void RepeatForever::stop() {
  _innerAction->stop();
  ActionInterval::stop();
}

void RepeatForever::step(float dt) {
  _innerAction->step(dt);
  if (_target == nullptr || !_innerAction->isDone()) return;
  float duration = _innerAction->getDuration();
  float over = _innerAction->getElapsed() - duration;
  // A zero duration has no remainder to carry and must not reach fmod.
  if (duration <= 0.0f) over = 0.0f;
  // Whole missed rounds are skipped: duration 2 and elapsed 5 leave 3 over, which becomes 1.
  if (over > duration) over = std::fmod(over, duration);
  _innerAction->startWithTarget(_target);
  if (over > 0.0f) _innerAction->step(over);
}

}  // namespace cocos2d
