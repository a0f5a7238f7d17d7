/*
 * Calls a stored function when the instant action steps; clones copy the function, and an empty
 * one is skipped.
 */
#include "platform/cocos/CCCallFunc.h"

namespace cocos2d {

CallFunc* CallFunc::create(const std::function<void()>& function) {
  CallFunc* action = new CallFunc();
  action->_function = function;
  action->autorelease();
  return action;
}

CallFunc* CallFunc::clone() const { return create(_function); }

void CallFunc::update(float) {
  if (_function) _function();
}

}  // namespace cocos2d
