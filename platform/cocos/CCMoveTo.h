// MoveTo: moves the target in a straight line from where it is when started to a position,
// arriving exactly on it. Main thread only.
#pragma once

#include "platform/cocos/CCActionInterval.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);

  bool initWithDuration(float duration, const Vec2& position);
  MoveTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 private:
  Vec2 _startPosition;
  Vec2 _endPosition;
};

}  // namespace cocos2d
