// RotateBy: turns the target by an angle in degrees over the duration, from its rotation when
// started; positive angles turn clockwise, negative ones anticlockwise. Main thread only.
#pragma once

#include "platform/cocos/CCActionInterval.h"

namespace cocos2d {

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaAngle);

  bool initWithDuration(float duration, float deltaAngle);
  RotateBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 private:
  float _deltaAngle = 0.0f;
  float _startAngle = 0.0f;
};

}  // namespace cocos2d
