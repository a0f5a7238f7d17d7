// EventListenerCustom: hears the custom events of one name. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/cocos/CCEventListener.h"

namespace cocos2d {

class EventCustom;

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

  // An empty std::function converts to false, so a listener created without a callback is reported
  // as unusable.
  bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
  EventListenerCustom* clone() override;
  const std::string& getEventName() const { return _eventName; }
  // Calls without a check: an empty std::function would throw std::bad_function_call, so
  // checkAvailable must have answered true before.
  void onEvent(EventCustom* event) { _onCustomEvent(event); }

 private:
  EventListenerCustom() : EventListener(Type::CUSTOM) {}

  std::string _eventName;
  std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace cocos2d
