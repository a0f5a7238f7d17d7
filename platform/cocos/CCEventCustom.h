// EventCustom: a named event with an untyped payload, for listeners registered under its
// name. Main thread only.
#pragma once

#include <string>

#include "platform/cocos/CCEvent.h"

namespace cocos2d {

class EventCustom : public Event {
 public:
  explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

  const std::string& getEventName() const { return _eventName; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }

 private:
  std::string _eventName;
  void* _userData = nullptr;
};

}  // namespace cocos2d
