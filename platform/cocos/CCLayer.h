// Layer: a window-sized node placed by its bottom-left corner, with the touch and key
// callbacks a screen overrides; it registers no listener itself (a screen adds listeners
// that call these). Main thread only.
#pragma once

#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCNode.h"

namespace cocos2d {

class Event;
class Touch;

class Layer : public Node {
 public:
  static Layer* create();

  bool init() override;

  // Claims every touch unless overridden.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
  virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

 protected:
  Layer();
};

}  // namespace cocos2d
