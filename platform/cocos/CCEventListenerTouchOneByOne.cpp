/*
 * Creates autoreleased touch listeners and copies them by callbacks and swallow setting.
 */
#include "platform/cocos/CCEventListenerTouchOneByOne.h"

namespace cocos2d {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  EventListenerTouchOneByOne* listener = new EventListenerTouchOneByOne();
  listener->autorelease();
  return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
  // The claimed touches are not copied: the clone has claimed nothing itself, so its list starts
  // empty.
  EventListenerTouchOneByOne* copy = create();
  copy->onTouchBegan = onTouchBegan;
  copy->onTouchMoved = onTouchMoved;
  copy->onTouchEnded = onTouchEnded;
  copy->onTouchCancelled = onTouchCancelled;
  copy->_needSwallow = _needSwallow;
  return copy;
}

}  // namespace cocos2d
