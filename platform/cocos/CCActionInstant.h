// ActionInstant: an action that completes on its first step. Main thread only.
#pragma once

#include "platform/cocos/CCAction.h"

namespace cocos2d {

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return _done; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

 protected:
  bool _done = false;
};

}  // namespace cocos2d
