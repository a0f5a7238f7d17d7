// ActionInterval: an action spread over its duration; each step adds the frame time and
// applies the progress elapsed / duration, which reaches exactly 1 on the step that ends it.
// Main thread only.
#pragma once

#include "platform/cocos/CCAction.h"

namespace cocos2d {

class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);
  bool isDone() const override { return _elapsed >= _duration; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  float getElapsed() const { return _elapsed; }

 protected:
  float _elapsed = 0.0f;
};

}  // namespace cocos2d
