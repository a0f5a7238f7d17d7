/*
 * Delivers touch, keyboard and custom events to listeners in a computed order: negative fixed
 * priorities, then node listeners from the topmost node down, then positive priorities.
 * dispatchEvent works on a sorted snapshot, retains what is in it and counts nested dispatches in
 * _inDispatch. While that count is above zero, new listeners wait in _toAdd and removed ones in
 * _listeners only lose their registered mark; finishDispatch settles both when the outermost
 * dispatch ends. Each entry in either list carries one reference, taken in addListener.
 */
#include "platform/cocos/CCEventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventCustom.h"
#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCEventListenerCustom.h"
#include "platform/cocos/CCEventListenerKeyboard.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCNode.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

namespace {

// Numbers the nodes of the tree in drawing order: a higher number is drawn later, on top.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>* order, int* next) {
  // The loops below need the children sorted, with negative z-orders first.
  node->sortAllChildren();
  const Vector<Node*>& children = node->getChildren();
  size_t index = 0;
  // Children with a negative z-order are drawn before their parent, the others after it. For a
  // node with childless children at z -1 and 0, numbering from 0 gives the first child 0, the node
  // 1 and the second child 2.
  for (; index < children.size() && children.at(index)->getLocalZOrder() < 0; ++index) {
    numberInDrawingOrder(children.at(index), order, next);
  }
  (*order)[node] = (*next)++;
  for (; index < children.size(); ++index) numberInDrawingOrder(children.at(index), order, next);
}

// Climbs from the node through its parents when recursive, otherwise looks at the node alone. A
// null target matches nothing, because the walk ends at null.
bool isTargetOrBelow(const Node* node, const Node* target, bool recursive) {
  for (const Node* walk = node; walk != nullptr; walk = recursive ? walk->getParent() : nullptr) {
    if (walk == target) return true;
  }
  return false;
}

// Checked when the snapshot is made and again before each callback, since an earlier callback may
// have removed, disabled or paused the listener.
bool hears(const EventListener* listener) {
  return listener->isRegistered() && listener->isEnabled() && !listener->isPaused();
}

}  // namespace

EventDispatcher::EventDispatcher() {}

EventDispatcher::~EventDispatcher() {
  for (EventListener* listener : _listeners) listener->release();
  for (EventListener* listener : _toAdd) listener->release();
}

// The listener counts as registered even while it waits in _toAdd, so a second add is refused and
// a removal can find it. One added during a dispatch hears nothing, nested events included, until
// the outermost dispatch has ended.
void EventDispatcher::addListener(EventListener* listener) {
  listener->retain();
  listener->setRegistered(true);
  (_inDispatch > 0 ? _toAdd : _listeners).push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (listener == nullptr || node == nullptr || !listener->checkAvailable() || listener->isRegistered()) {
    log("EventDispatcher: refused a node listener (missing, incomplete or already registered)");
    return;
  }
  listener->setAssociatedNode(node);
  listener->setFixedPriority(0);
  // On a node that is not running, the listener starts paused and stays silent until
  // resumeEventListenersForTarget reaches it.
  listener->setPaused(!node->isRunning());
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  // Priority 0 is refused because orderedListeners reads it as the mark of a node listener and
  // would look up a node that is not there.
  if (listener == nullptr || fixedPriority == 0 || !listener->checkAvailable() || listener->isRegistered()) {
    log("EventDispatcher: refused a fixed-priority listener (missing, priority 0 or already registered)");
    return;
  }
  listener->setAssociatedNode(nullptr);
  listener->setFixedPriority(fixedPriority);
  listener->setPaused(false);
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
  EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
  // Priority 1 places the listener after the node listeners and ahead of larger fixed priorities.
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

void EventDispatcher::unregister(EventListener* listener) {
  listener->setRegistered(false);
  // A removed listener can stay in the list until the dispatch ends, so it must not keep a pointer
  // to a node that may be gone by then.
  listener->setAssociatedNode(nullptr);
}

void EventDispatcher::removeWhere(const std::function<bool(EventListener*)>& condition) {
  auto sweep = [&](std::vector<EventListener*>& list, bool keepUntilDispatchEnds) {
    for (auto it = list.begin(); it != list.end();) {
      EventListener* listener = *it;
      // Listeners already removed during this dispatch are still in the list and must not be
      // processed twice.
      if (!listener->isRegistered() || !condition(listener)) {
        ++it;
        continue;
      }
      unregister(listener);
      if (keepUntilDispatchEnds) {
        ++it;
      } else {
        it = list.erase(it);
        // Released only after the erase, so the list does not hold a pointer to a destroyed
        // listener.
        listener->release();
      }
    }
  };
  sweep(_listeners, _inDispatch > 0);
  // Waiting listeners are in no dispatch snapshot, so they can be dropped at once.
  sweep(_toAdd, false);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener == nullptr) return;
  removeWhere([listener](EventListener* candidate) { return candidate == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (target == nullptr) return;
  removeWhere([target, recursive](EventListener* listener) {
    // Fixed-priority listeners have no node and are left alone.
    return listener->getAssociatedNode() != nullptr &&
           isTargetOrBelow(listener->getAssociatedNode(), target, recursive);
  });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  removeWhere([type](EventListener* listener) { return listener->getType() == type; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  removeWhere([&eventName](EventListener* listener) {
    // The type test has to come first: it makes the cast valid.
    return listener->getType() == EventListener::Type::CUSTOM &&
           static_cast<EventListenerCustom*>(listener)->getEventName() == eventName;
  });
}

void EventDispatcher::removeAllEventListeners() {
  removeWhere([](EventListener*) { return true; });
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
  // Waiting listeners are included, or one added during a dispatch would join later with an
  // outdated paused state.
  for (auto* list : {&_listeners, &_toAdd}) {
    for (EventListener* listener : *list) {
      const Node* node = listener->getAssociatedNode();
      if (listener->isRegistered() && node != nullptr && isTargetOrBelow(node, target, recursive)) {
        listener->setPaused(paused);
      }
    }
  }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  setPausedForTarget(target, recursive, false);
}

bool EventDispatcher::matches(const EventListener* listener, const Event* event) const {
  switch (event->getType()) {
    case Event::Type::TOUCH:
      return listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE;
    case Event::Type::KEYBOARD:
      return listener->getType() == EventListener::Type::KEYBOARD;
    case Event::Type::CUSTOM:
      return listener->getType() == EventListener::Type::CUSTOM &&
             static_cast<const EventListenerCustom*>(listener)->getEventName() ==
                 static_cast<const EventCustom*>(event)->getEventName();
  }
  return false;
}

std::vector<EventListener*> EventDispatcher::orderedListeners(const Event* event) const {
  std::unordered_map<const Node*, int> drawingOrder;
  int next = 0;
  // The tree is numbered afresh for each event, so the order follows its current shape. With no
  // running scene the map stays empty and no node listener is called.
  if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawingOrder(scene, &drawingOrder, &next);

  std::vector<EventListener*> before, nodes, after;
  for (EventListener* listener : _listeners) {
    if (!hears(listener) || !matches(listener, event)) continue;
    if (listener->getFixedPriority() < 0) before.push_back(listener);
    if (listener->getFixedPriority() > 0) after.push_back(listener);
    // Leaves out listeners whose node is outside the running scene, and guarantees that the at()
    // lookups in the sort below succeed.
    if (listener->getFixedPriority() == 0 && drawingOrder.count(listener->getAssociatedNode()) > 0) {
      nodes.push_back(listener);
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->getFixedPriority() < b->getFixedPriority();
  };
  // A stable sort keeps equal priorities in the order they were added: 2, 1, 1 becomes 1, 1, 2
  // with the two 1s unswapped.
  std::stable_sort(before.begin(), before.end(), byPriority);
  std::stable_sort(after.begin(), after.end(), byPriority);
  std::stable_sort(nodes.begin(), nodes.end(), [&drawingOrder](const EventListener* a, const EventListener* b) {
    // Higher numbers are drawn later, so descending order asks the topmost node first.
    return drawingOrder.at(a->getAssociatedNode()) > drawingOrder.at(b->getAssociatedNode());
  });
  before.insert(before.end(), nodes.begin(), nodes.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!_isEnabled || event == nullptr) return;
  // Holds only listeners able to hear the event now; one that a callback enables or resumes has to
  // wait for the next event.
  std::vector<EventListener*> listeners = orderedListeners(event);
  // Hold every listener, its node and the node's ancestors (a dialog around a button) until
  // the dispatch is over: callbacks may remove any of them.
  Vector<Ref*> held;
  for (EventListener* listener : listeners) {
    held.pushBack(listener);
    for (Node* node = listener->getAssociatedNode(); node != nullptr; node = node->getParent()) held.pushBack(node);
  }
  ++_inDispatch;
  switch (event->getType()) {
    case Event::Type::TOUCH:
      dispatchTouchEvent(static_cast<EventTouch*>(event), listeners);
      break;
    case Event::Type::KEYBOARD:
      dispatchKeyboardEvent(static_cast<EventKeyboard*>(event), listeners);
      break;
    case Event::Type::CUSTOM:
      dispatchCustom(static_cast<EventCustom*>(event), listeners);
      break;
  }
  finishDispatch();
  // The event may outlive the nodes, which lose their extra references when held goes out of
  // scope.
  event->setCurrentTarget(nullptr);
}

void EventDispatcher::finishDispatch() {
  // A callback may dispatch another event. That inner call takes the count from 2 to 1 and returns
  // here, leaving the lists to the outer one.
  if (--_inDispatch > 0) return;
  for (auto it = _listeners.begin(); it != _listeners.end();) {
    if ((*it)->isRegistered()) {
      ++it;
      continue;
    }
    EventListener* removed = *it;
    it = _listeners.erase(it);
    removed->release();
  }
  // The references move along with the pointers, so nothing is retained again.
  _listeners.insert(_listeners.end(), _toAdd.begin(), _toAdd.end());
  _toAdd.clear();
}

// Takes the touch out of every listener's claims, including those that were paused or disabled and
// did not hear it finish. A claim left behind would make a later touch using the same object look
// already claimed.
void EventDispatcher::forgetTouch(const Touch* touch) {
  for (EventListener* listener : _listeners) {
    if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
    auto& claimed = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
    claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
  }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event, const std::vector<EventListener*>& listeners) {
  const EventTouch::EventCode code = event->getEventCode();
  const bool finishing = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
  for (Touch* touch : event->getTouches()) {
    for (EventListener* base : listeners) {
      if (!hears(base)) continue;
      // The cast is valid because matches() lets only this listener type through for touch events.
      auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
      event->setCurrentTarget(listener->getAssociatedNode());
      auto& claimed = listener->_claimedTouches;
      bool isClaimed = std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
      if (code == EventTouch::EventCode::BEGAN) {
        // The callback may remove its own listener, in which case the claim is not recorded.
        isClaimed = listener->onTouchBegan(touch, event) && listener->isRegistered();
        if (isClaimed) claimed.push_back(touch);
      } else if (isClaimed) {
        // Dropped before the callback, so code run from it no longer finds the touch claimed;
        // isClaimed stays true for the swallow test below.
        if (finishing) claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
        const auto& callback = code == EventTouch::EventCode::MOVED   ? listener->onTouchMoved
                               : code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                      : listener->onTouchCancelled;
        if (callback) callback(touch, event);
      }
      // Stopping ends the whole event, including its remaining touches, while swallowing ends only
      // the current touch.
      if (event->isStopped()) return;
      // Only a claimed touch can be swallowed. If a button on top claims and swallows the BEGAN,
      // listeners below never see it, hold no claim, and so get none of its later moves or its end
      // either.
      if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) break;
    }
    if (finishing) forgetTouch(touch);
  }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event, const std::vector<EventListener*>& listeners) {
  for (EventListener* base : listeners) {
    if (!hears(base)) continue;
    auto* listener = static_cast<EventListenerKeyboard*>(base);
    event->setCurrentTarget(listener->getAssociatedNode());
    const auto& callback = event->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
    if (callback) callback(event->getKeyCode(), event);
    if (event->isStopped()) return;
  }
}

void EventDispatcher::dispatchCustom(EventCustom* event, const std::vector<EventListener*>& listeners) {
  for (EventListener* base : listeners) {
    if (!hears(base)) continue;
    // Custom listeners are given no current target, even when they were registered with a node.
    event->setCurrentTarget(nullptr);
    static_cast<EventListenerCustom*>(base)->onEvent(event);
    if (event->isStopped()) return;
  }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
  // Lives on the stack and ends with this call, so a listener must not keep or retain it. The user
  // data pointer is passed on as it is and remains the caller's.
  EventCustom event(eventName);
  event.setUserData(optionalUserData);
  dispatchEvent(&event);
}

}  // namespace cocos2d
