// EventListenerTouchOneByOne: hears each touch separately. A touch it claims (onTouchBegan
// answered true) comes back to it as moved, ended or cancelled; with swallowing on, a claimed
// touch reaches no listener after it. Swallowing is off unless set. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/cocos/CCEventListener.h"

namespace cocos2d {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();

  void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
  bool isSwallowTouches() const { return _needSwallow; }
  bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
  EventListenerTouchOneByOne* clone() override;

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  // The touches this listener claimed and that have not ended; kept by the dispatcher.
  std::vector<Touch*> _claimedTouches;

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

  bool _needSwallow = false;
};

}  // namespace cocos2d
