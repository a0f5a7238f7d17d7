/*
 * Builds autoreleased listeners for custom events; cloning runs through the same factory, so a
 * copy gets the name and callback but starts with default registration state.
 */
#include "platform/cocos/CCEventListenerCustom.h"

namespace cocos2d {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
  EventListenerCustom* listener = new EventListenerCustom();
  listener->_eventName = eventName;
  listener->_onCustomEvent = callback;
  listener->autorelease();
  return listener;
}

EventListenerCustom* EventListenerCustom::clone() { return create(_eventName, _onCustomEvent); }

}  // namespace cocos2d
