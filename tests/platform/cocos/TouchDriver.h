// Test helper: one finger on the running scene, delivered as synthetic touch events through the
// director's event dispatcher (without a view, points are taken as they are given). The first
// finger has touch id 0; give a second finger its own id. Main thread only.
#pragma once

#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCTouch.h"
#include "platform/cocos/CCVec2.h"

namespace qztest {

class TouchDriver {
 public:
  explicit TouchDriver(int touchId = 0) : _id(touchId) {}
  TouchDriver(const TouchDriver&) = delete;
  TouchDriver& operator=(const TouchDriver&) = delete;
  ~TouchDriver();

  // Each press is a new touch.
  void press(const cocos2d::Vec2& at);
  void moveTo(const cocos2d::Vec2& at);
  void release(const cocos2d::Vec2& at);
  void cancel(const cocos2d::Vec2& at);
  void tap(const cocos2d::Vec2& at);
  // Press at `from`, move in `steps` even steps to `to`, release there.
  void drag(const cocos2d::Vec2& from, const cocos2d::Vec2& to, int steps = 4);

 private:
  void send(cocos2d::EventTouch::EventCode code, const cocos2d::Vec2& at);

  int _id;
  cocos2d::Touch* _touch = nullptr;
};

}  // namespace qztest
