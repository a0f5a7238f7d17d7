// QZUILabelButton: an image button with a text over it in two styles, one for the enabled and
// one for the disabled button; only the style of the button's state shows. Notifications
// (relay) go on to the parent view. Main thread only.
#pragma once

#include "Classes/View/QZUIMenuItemImage.h"

namespace qz_client_ui {

class QZUILabel;

class QZUILabelButton : public QZUIMenuItemImage {
 public:
  // Label button `tag`, placed in `parentNode` (its menu); enabled; null (logged) when it
  // cannot be built.
  static QZUILabelButton* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  using QZUIMenuItemImage::initWithParam;
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  // Shows the text style and the picture of the new state; a call that keeps the state does
  // nothing.
  void setButtonEnabled(bool enabled);

  void relayQZUI(int code, void* param) override;

  QZUILabel* getEnabledLabel() const { return enabledLabel_; }
  QZUILabel* getDisabledLabel() const { return disabledLabel_; }

 protected:
  explicit QZUILabelButton(QZUIViewCommon* parentView) : QZUIMenuItemImage(parentView) {}

 private:
  int disabled_ = 0;
  QZUILabel* enabledLabel_ = nullptr;
  QZUILabel* disabledLabel_ = nullptr;
};

}  // namespace qz_client_ui
