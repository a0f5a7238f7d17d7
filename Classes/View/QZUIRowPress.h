// QZUIRowPress: the tap handling of the settings screen's pressable rows (the licence row and
// the licence list's rows). A touch that begins on the row darkens it; sliding off restores
// the colour and forgets the press; a release on the row while pressed restores the colour and,
// 0.15 s later, runs the row's tap action. Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCRect.h"

namespace cocos2d {
class LayerColor;
class Touch;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUIRowPress {
 public:
  static constexpr float kTapDelay = 0.15f;

  // Listens for touches on `row` (one by one, scene-graph priority). The row's colour now is
  // its normal colour. `onTap` runs as an action of the row, so it never runs after the row
  // is gone; it may destroy the row. False when the listener cannot be made.
  bool attach(cocos2d::LayerColor* row, const cocos2d::Color3B& pressedColour, std::function<void()> onTap);

  bool isPressed() const { return pressed_; }

 private:
  bool began(cocos2d::Touch* touch);
  void moved(cocos2d::Touch* touch);
  void ended(cocos2d::Touch* touch);
  // The row's box in world space.
  cocos2d::Rect worldRect() const;

  cocos2d::LayerColor* row_ = nullptr;
  bool pressed_ = false;
  cocos2d::Color3B normalColour_;
  cocos2d::Color3B pressedColour_;
  cocos2d::Rect touchRect_;
  std::function<void()> onTap_;
};

}  // namespace qz_client_ui
