// Action: something a node does over frames (move, turn, wait, call), run by the action
// manager with step(dt) once per frame from startWithTarget until isDone. FiniteTimeAction
// adds the duration. Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class Node;

class Action : public Ref {
 public:
  static const int INVALID_TAG = -1;

  virtual Action* clone() const = 0;
  virtual bool isDone() const { return true; }
  virtual void startWithTarget(Node* target);
  // Detaches from the target; the manager calls it when the action ends or is removed.
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(float dt);
  // Applies the state at progress `time` in [0, 1].
  virtual void update(float time);

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;

  Node* _originalTarget = nullptr;
  Node* _target = nullptr;
  int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  void setDuration(float duration) { _duration = duration; }

 protected:
  FiniteTimeAction() = default;

  float _duration = 0.0f;
};

}  // namespace cocos2d
