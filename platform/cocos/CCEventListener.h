// EventListener: a registration with the event dispatcher, either tied to a node (scene-graph
// priority: the topmost drawn node hears first; paused while the node is not running,
// removed with it) or given a fixed priority. Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

  Type getType() const { return _type; }
  // Disabled listeners stay registered but hear nothing.
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }
  // False when a required callback is missing; the dispatcher refuses such a listener.
  virtual bool checkAvailable() = 0;
  virtual EventListener* clone() = 0;

  // Kept by the dispatcher.
  Node* getAssociatedNode() const { return _node; }
  void setAssociatedNode(Node* node) { _node = node; }
  bool isPaused() const { return _paused; }
  void setPaused(bool paused) { _paused = paused; }
  bool isRegistered() const { return _isRegistered; }
  void setRegistered(bool registered) { _isRegistered = registered; }
  int getFixedPriority() const { return _fixedPriority; }
  void setFixedPriority(int priority) { _fixedPriority = priority; }

 protected:
  explicit EventListener(Type type) : _type(type) {}

 private:
  Type _type;
  bool _isEnabled = true;
  Node* _node = nullptr;
  bool _paused = true;
  bool _isRegistered = false;
  int _fixedPriority = 0;
};

}  // namespace cocos2d
