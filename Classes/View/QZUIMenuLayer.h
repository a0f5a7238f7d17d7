// QZUIMenuLayer: a colour panel that slides between its shown and its hidden position (the
// board's menu panels, the connect screen's network notice). It starts shown. Main thread
// only; the slides run while the panel is in a running scene.
#pragma once

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUIMenuLayer : public QZUILayerColor {
 public:
  enum State {
    kShown = 0,   // at the shown position or moving there
    kHidden = 1,  // at the hidden position or moving there
  };

  // Slide-frame record `tag`, placed at its shown position in `parentNode`.
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  // Moves the panel to its shown position, when it is hidden or moving away.
  void slide();
  // Moves the panel to its hidden position, when it is shown or moving there.
  void slideOut();

  State getState() const { return state_; }

 protected:
  explicit QZUIMenuLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}
  // Puts the panel at its hidden position at once (a panel that starts hidden).
  void placeHidden();

 private:
  // A move still running is stopped first, so that two never fight over the position.
  void moveTo(const cocos2d::Vec2& position);

  cocos2d::Vec2 shownPosition_;
  cocos2d::Vec2 hiddenPosition_;
  State state_ = kShown;
  float duration_ = 0.0f;
};

}  // namespace qz_client_ui
