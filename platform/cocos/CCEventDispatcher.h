// EventDispatcher: hands touch, keyboard and custom events to the registered listeners in
// priority order: fixed priorities below 0, then node listeners from the topmost drawn node
// of the running scene down, then fixed priorities above 0. It filters nothing by visibility.
// A listener added during a dispatch hears only later events; listeners and their nodes are
// held until the dispatch ends, so a callback may remove its own node (or its dialog).
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cocos/CCEventListener.h"
#include "platform/cocos/CCRef.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventKeyboard;
class EventListenerCustom;
class EventTouch;
class Node;
class Touch;

class EventDispatcher : public Ref {
 public:
  EventDispatcher();
  ~EventDispatcher() override;

  // The listener hears while `node` is running, before the listeners of nodes drawn below it.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Priority 0 is reserved for node listeners; lower numbers hear first.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              const std::function<void(EventCustom*)>& callback);

  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeEventListenersForType(EventListener::Type type);
  void removeCustomEventListeners(const std::string& eventName);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);

  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

 private:
  void addListener(EventListener* listener);
  bool matches(const EventListener* listener, const Event* event) const;
  std::vector<EventListener*> orderedListeners(const Event* event) const;
  void dispatchTouchEvent(EventTouch* event, const std::vector<EventListener*>& listeners);
  void dispatchKeyboardEvent(EventKeyboard* event, const std::vector<EventListener*>& listeners);
  void dispatchCustom(EventCustom* event, const std::vector<EventListener*>& listeners);
  void forgetTouch(const Touch* touch);
  void unregister(EventListener* listener);
  void removeWhere(const std::function<bool(EventListener*)>& condition);
  void setPausedForTarget(Node* target, bool recursive, bool paused);
  void finishDispatch();

  std::vector<EventListener*> _listeners;
  std::vector<EventListener*> _toAdd;
  int _inDispatch = 0;
  bool _isEnabled = true;
};

}  // namespace cocos2d
