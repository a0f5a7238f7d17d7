// RepeatForever: restarts its action each time it ends, carrying the time left over; never
// done, so it runs until stopped. Main thread only.
#pragma once

#include "platform/cocos/CCActionInterval.h"

namespace cocos2d {

class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);

  ~RepeatForever() override;
  RepeatForever* clone() const override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  ActionInterval* getInnerAction() const { return _innerAction; }

 private:
  ActionInterval* _innerAction = nullptr;
};

}  // namespace cocos2d
