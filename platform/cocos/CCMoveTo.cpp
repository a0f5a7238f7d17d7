/*
 * Interpolates the target's position between the point read at the start and a fixed end point.
 */
#include "platform/cocos/CCMoveTo.h"

#include "platform/cocos/CCNode.h"

namespace cocos2d {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  MoveTo* action = new MoveTo();
  action->initWithDuration(duration, position);
  action->autorelease();
  return action;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  _endPosition = position;
  return true;
}

// The start point is left out, since startWithTarget reads it anew.
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startPosition = target->getPosition();
}

void MoveTo::update(float time) {
  if (_target == nullptr) return;
  // From (0, 0) to (100, 40), time 0.25 gives (25, 10). From 1 on the end is assigned directly, so
  // float rounding cannot leave the target beside it.
  _target->setPosition(time >= 1.0f ? _endPosition : _startPosition + (_endPosition - _startPosition) * time);
}

}  // namespace cocos2d
