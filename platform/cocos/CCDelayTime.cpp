/*
 * Creates autoreleased delays; a clone is a new action built from the same duration.
 */
#include "platform/cocos/CCDelayTime.h"

namespace cocos2d {

DelayTime* DelayTime::create(float duration) {
  DelayTime* action = new DelayTime();
  action->initWithDuration(duration);
  action->autorelease();
  return action;
}

DelayTime* DelayTime::clone() const { return create(_duration); }

}  // namespace cocos2d
