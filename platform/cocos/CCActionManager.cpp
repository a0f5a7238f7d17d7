/*
 * Keeps one entry per target that has actions and advances those actions frame by frame. addAction
 * creates the entry and starts the action, update steps it and passes it to removeAction once
 * done, and entries left empty are dropped. Entries move when the vector grows or shrinks, so an
 * Element pointer holds only until the next add or removal.
 */
#include "platform/cocos/CCActionManager.h"

#include <algorithm>

#include "platform/cocos/CCAction.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCNode.h"

namespace cocos2d {

ActionManager::ActionManager() {}

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) {
  for (Element& element : _elements) {
    if (element.target == target) return &element;
  }
  return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
  return const_cast<ActionManager*>(this)->find(target);
}

void ActionManager::dropEmpty() {
  _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                 [](const Element& element) { return element.actions.empty(); }),
                  _elements.end());
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (action == nullptr || target == nullptr) {
    log("ActionManager::addAction: no action or no target");
    return;
  }
  Element* element = find(target);
  if (element == nullptr) {
    // The paused argument counts only here; an existing entry keeps its own flag. The target is a
    // plain pointer and is not retained by the entry.
    _elements.push_back(Element{target, Vector<Action*>(), paused});
    element = &_elements.back();
  }
  if (element->actions.contains(action)) {
    log("ActionManager::addAction: action %p already runs", static_cast<void*>(action));
    return;
  }
  element->actions.pushBack(action);
  // Starting comes last because an override may add or remove actions, after which element could
  // dangle.
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (action == nullptr) return;
  for (Element& element : _elements) {
    if (!element.actions.contains(action)) continue;
    // The list may own the last reference, so this one keeps the action alive until stop has
    // returned.
    action->retain();
    element.actions.eraseObject(action);
    action->stop();
    action->release();
    break;
  }
  dropEmpty();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* element = find(target);
  if (element == nullptr) return;
  Vector<Action*> removed;
  // The actions are moved out and the entry dropped before any stop runs, so a stop that calls
  // back into the manager finds consistent entries.
  std::swap(removed, element->actions);
  dropEmpty();
  for (Action* action : removed) action->stop();
}

void ActionManager::removeAllActions() {
  std::vector<Element> removed;
  removed.swap(_elements);
  for (Element& element : removed) {
    for (Action* action : element.actions) action->stop();
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const Element* element = find(target);
  if (element == nullptr) return nullptr;
  for (Action* action : element->actions) {
    if (action->getTag() == tag) return action;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Element* element = find(target);
  return element == nullptr ? 0 : element->actions.size();
}

void ActionManager::pauseTarget(Node* target) {
  if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  const Element* element = find(target);
  return element != nullptr && element->paused;
}

void ActionManager::update(float dt) {
  // Actions and targets may be removed, and targets freed, by the steps themselves: work on
  // held copies and check membership before each step.
  Vector<Node*> targets;
  for (const Element& element : _elements) {
    if (!element.paused) targets.pushBack(element.target);
  }
  for (Node* target : targets) {
    Element* element = find(target);
    if (element == nullptr || element->paused) continue;
    // A copy, because a step may change the entry's own list; it also keeps each action alive
    // through its step.
    Vector<Action*> actions = element->actions;
    for (Action* action : actions) {
      element = find(target);
      if (element == nullptr || element->paused || !element->actions.contains(action)) continue;
      action->step(dt);
      // The step may have moved or dropped the entry, or removed this very action, so both are
      // looked up again before isDone is asked.
      element = find(target);
      if (element != nullptr && element->actions.contains(action) && action->isDone()) removeAction(action);
    }
  }
}

}  // namespace cocos2d
