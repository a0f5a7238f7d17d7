// EventListenerKeyboard: hears key presses and releases. Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCEventListener.h"

namespace cocos2d {

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();

  // One callback is enough, so the other may be empty; a caller has to test the one it needs
  // before invoking it.
  bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
  EventListenerKeyboard* clone() override;

  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

 private:
  // Private, so outside code gets its instances from create, already autoreleased.
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace cocos2d
