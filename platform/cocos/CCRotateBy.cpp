/*
 * Turns the target by reading its rotation at the start and setting an absolute angle at each
 * update.
 */
#include "platform/cocos/CCRotateBy.h"

#include "platform/cocos/CCNode.h"

namespace cocos2d {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  RotateBy* action = new RotateBy();
  action->initWithDuration(duration, deltaAngle);
  action->autorelease();
  return action;
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
  ActionInterval::initWithDuration(duration);
  _deltaAngle = deltaAngle;
  return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaAngle); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startAngle = target->getRotation();
}

void RotateBy::update(float time) {
  // Working from the start angle keeps rounding errors from piling up: start 30, delta 90 and time
  // 0.5 give 75.
  if (_target != nullptr) _target->setRotation(_startAngle + _deltaAngle * time);
}

}  // namespace cocos2d
