/*
 * Applies progress 1 on the first step; restarting clears the done flag.
 */
#include "platform/cocos/CCActionInstant.h"

namespace cocos2d {

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(float) {
  _done = true;
  update(1.0f);
}

}  // namespace cocos2d
