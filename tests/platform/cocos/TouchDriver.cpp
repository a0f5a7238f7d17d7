/*
 * Turns finger gestures into touch events and dispatches them at once, so their effects are
 * visible when a call returns. A gesture starts with `press`, which creates the touch that later
 * moves, releases and cancels reuse.
 */
#include "tests/platform/cocos/TouchDriver.h"

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventTouch.h"

namespace qztest {

// Needs a touch made by `press`, as `_touch` is null before the first one.
void TouchDriver::send(cocos2d::EventTouch::EventCode code, const cocos2d::Vec2& at) {
  _touch->setTouchInfo(_id, at.x, at.y);
  cocos2d::EventTouch event;
  event.setEventCode(code);
  event.setTouches({_touch});
  cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

TouchDriver::~TouchDriver() {
  if (_touch != nullptr) _touch->release();
}

void TouchDriver::press(const cocos2d::Vec2& at) {
  // Drops the driver's reference to the previous touch, which is kept after the finger lifts.
  if (_touch != nullptr) _touch->release();
  _touch = new cocos2d::Touch();
  send(cocos2d::EventTouch::EventCode::BEGAN, at);
}

void TouchDriver::moveTo(const cocos2d::Vec2& at) { send(cocos2d::EventTouch::EventCode::MOVED, at); }

void TouchDriver::release(const cocos2d::Vec2& at) { send(cocos2d::EventTouch::EventCode::ENDED, at); }

void TouchDriver::cancel(const cocos2d::Vec2& at) { send(cocos2d::EventTouch::EventCode::CANCELLED, at); }

void TouchDriver::tap(const cocos2d::Vec2& at) {
  press(at);
  release(at);
}

void TouchDriver::drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to, int steps) {
  press(from);
  for (int step = 1; step <= steps; ++step) {
    // With 4 steps from x 0 to 100 the moves go to 25, 50, 75 and 100.
    float part = static_cast<float>(step) / static_cast<float>(steps);
    moveTo(from + (to - from) * part);
  }
  release(to);
}

}  // namespace qztest
