// Event: what the event dispatcher hands to its listeners; the concrete kinds are touch,
// keyboard and custom events. A listener may stop its propagation to the listeners after it.
// Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class Node;

class Event : public Ref {
 public:
  enum class Type { TOUCH, KEYBOARD, CUSTOM };

  explicit Event(Type type) : _type(type) {}

  Type getType() const { return _type; }
  void stopPropagation() { _isStopped = true; }
  bool isStopped() const { return _isStopped; }
  // The node of the listener being called (null for a listener with a fixed priority).
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* target) { _currentTarget = target; }

 private:
  Type _type;
  bool _isStopped = false;
  Node* _currentTarget = nullptr;
};

}  // namespace cocos2d
