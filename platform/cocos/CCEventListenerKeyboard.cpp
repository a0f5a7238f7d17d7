/*
 * Creates autoreleased keyboard listeners; a clone takes over both callbacks, while its enabled,
 * paused and registration state start at their defaults.
 */
#include "platform/cocos/CCEventListenerKeyboard.h"

namespace cocos2d {

EventListenerKeyboard* EventListenerKeyboard::create() {
  EventListenerKeyboard* listener = new EventListenerKeyboard();
  listener->autorelease();
  return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
  EventListenerKeyboard* copy = create();
  copy->onKeyPressed = onKeyPressed;
  copy->onKeyReleased = onKeyReleased;
  return copy;
}

}  // namespace cocos2d
