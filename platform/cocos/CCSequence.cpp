/*
 * Plays a list of actions with one index, a started flag and the time spent in the current action.
 * startWithTarget only rewinds these; step starts an action when its turn comes, stops it when it
 * is done and carries the leftover time on. The total duration is summed once, when the sequence
 * is made.
 */
#include "platform/cocos/CCSequence.h"

#include <cstdarg>

namespace cocos2d {

// The closing nullptr is what ends the reading; without it va_arg would run past the arguments.
Sequence* Sequence::create(FiniteTimeAction* action, ...) {
  Vector<FiniteTimeAction*> actions;
  va_list rest;
  va_start(rest, action);
  for (FiniteTimeAction* next = action; next != nullptr; next = va_arg(rest, FiniteTimeAction*)) {
    actions.pushBack(next);
  }
  va_end(rest);
  return create(actions);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
  Sequence* sequence = new Sequence();
  sequence->initWithActions(actions);
  sequence->autorelease();
  return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(first, second, nullptr);
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions) {
  float duration = 0.0f;
  for (FiniteTimeAction* action : actions) duration += action->getDuration();
  ActionInterval::initWithDuration(duration);
  _actions = actions;
  return true;
}

Sequence* Sequence::clone() const {
  Vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : _actions) copies.pushBack(static_cast<FiniteTimeAction*>(action->clone()));
  return create(copies);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
  _currentElapsed = 0.0f;
}

void Sequence::stop() {
  // An action that finished was already stopped by step, which cleared the flag, so it is not
  // stopped twice.
  if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
  _currentStarted = false;
  ActionInterval::stop();
}

void Sequence::step(float dt) {
  _elapsed += dt;
  float remaining = dt;
  while (_target != nullptr && _current < _actions.size()) {
    FiniteTimeAction* action = _actions.at(_current);
    if (!_currentStarted) {
      // Started only now, so it begins from the state the earlier actions left the target in.
      action->startWithTarget(_target);
      _currentStarted = true;
      _currentElapsed = 0.0f;
    }
    _currentElapsed += remaining;
    action->step(remaining);
    // A step may have stopped this sequence (its target's actions removed from a callback).
    if (!_currentStarted || !action->isDone()) return;
    action->stop();
    // The time the ended action did not use: with a duration of 1.0, 0.9 elapsed and 0.3 more, 0.2
    // goes on. A duration of 0 passes on everything.
    remaining = _currentElapsed > action->getDuration() ? _currentElapsed - action->getDuration() : 0.0f;
    _currentStarted = false;
    ++_current;
  }
}

}  // namespace cocos2d
