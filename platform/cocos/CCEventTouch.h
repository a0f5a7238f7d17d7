// EventTouch: one phase (began, moved, ended, cancelled) of one or more touches. The event
// does not hold the touches; they must outlive its dispatch. Main thread only.
#pragma once

#include <vector>

#include "platform/cocos/CCEvent.h"

namespace cocos2d {

class Touch;

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

  EventTouch() : Event(Type::TOUCH) {}

  EventCode getEventCode() const { return _eventCode; }
  void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
  const std::vector<Touch*>& getTouches() const { return _touches; }
  void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

 private:
  EventCode _eventCode = EventCode::BEGAN;
  std::vector<Touch*> _touches;
};

}  // namespace cocos2d
