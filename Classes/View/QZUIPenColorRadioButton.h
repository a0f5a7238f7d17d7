// QZUIPenColorRadioButton: a colour button of the pen pop-up, carrying its pen colour.
// Main thread only.
#pragma once

#include "Classes/View/QZUIRadioButton.h"

namespace qz_client_ui {

class QZUIPenColorRadioButton : public QZUIRadioButton {
 public:
  // Radio-button record `tag` for `color` (E_QZUI_PEN_COLOR), placed in `parentNode`; null
  // (logged) when it cannot be built.
  static QZUIPenColorRadioButton* create(int tag, int color, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  int getPenColor() const { return color_; }

 protected:
  QZUIPenColorRadioButton(int color, QZUIViewCommon* parentView) : QZUIRadioButton(parentView), color_(color) {}

 private:
  const int color_;
};

}  // namespace qz_client_ui
