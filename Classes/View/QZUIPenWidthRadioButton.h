// QZUIPenWidthRadioButton: a width button of the pen pop-up, showing its pen width in one pen
// colour; it carries both. Main thread only.
#pragma once

#include "Classes/View/QZUIRadioButton.h"

namespace qz_client_ui {

class QZUIPenWidthRadioButton : public QZUIRadioButton {
 public:
  // Radio-button record `tag` for `width` (E_QZUI_PEN_WIDTH) drawn in `color`
  // (E_QZUI_PEN_COLOR), placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIPenWidthRadioButton* create(int tag, int width, int color, cocos2d::Node* parentNode,
                                         QZUIViewCommon* parentView);

  int getPenWidth() const { return width_; }
  int getPenColor() const { return color_; }

 protected:
  QZUIPenWidthRadioButton(int width, int color, QZUIViewCommon* parentView)
      : QZUIRadioButton(parentView), width_(width), color_(color) {}

 private:
  const int width_;
  const int color_;
};

}  // namespace qz_client_ui
