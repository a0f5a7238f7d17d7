// Sequence: runs its actions one after the other; time left over when one ends goes to the
// next in the same step, so an instant action after a delay runs on the frame the delay ends.
// Main thread only.
#pragma once

#include <vector>

#include "platform/cocos/CCActionInterval.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

class Sequence : public ActionInterval {
 public:
  // The actions, ending with nullptr: Sequence::create(a, b, nullptr).
  static Sequence* create(FiniteTimeAction* action, ...);
  static Sequence* create(const Vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

  Sequence* clone() const override;
  bool isDone() const override { return _current >= _actions.size(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;

 private:
  bool initWithActions(const Vector<FiniteTimeAction*>& actions);

  Vector<FiniteTimeAction*> _actions;
  size_t _current = 0;
  bool _currentStarted = false;
  float _currentElapsed = 0.0f;
};

}  // namespace cocos2d
