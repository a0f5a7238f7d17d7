// ActionManager: the running actions of every node, stepped once per frame by the scheduler
// (before any other update). A node's actions wait while it is paused (not yet entered);
// an action that ends is stopped and released. Main thread only.
#pragma once

#include <vector>

#include "platform/cocos/CCRef.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager();
  ~ActionManager() override;

  // Starts `action` on `target` now; it first moves on the next update.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  struct Element {
    Node* target;
    Vector<Action*> actions;
    bool paused;
  };

  Element* find(const Node* target);
  const Element* find(const Node* target) const;
  void dropEmpty();

  std::vector<Element> _elements;
};

}  // namespace cocos2d
