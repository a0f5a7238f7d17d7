// DelayTime: does nothing for its duration (a pause inside a Sequence). Main thread only.
#pragma once

#include "platform/cocos/CCActionInterval.h"

namespace cocos2d {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

  DelayTime* clone() const override;
};

}  // namespace cocos2d
