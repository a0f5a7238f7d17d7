// CallFunc: calls a function once, on its first step. Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCActionInstant.h"

namespace cocos2d {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& function);

  CallFunc* clone() const override;
  void update(float time) override;

 private:
  std::function<void()> _function;
};

}  // namespace cocos2d
