// QZUIModeRadioButton: a tool button of the board's bottom panel (pen, marker, move, eraser),
// carrying the tool mode it stands for. Main thread only.
#pragma once

#include "Classes/View/QZUIRadioButton.h"

namespace qz_client_ui {

class QZUIModeRadioButton : public QZUIRadioButton {
 public:
  // Radio-button record `tag` for `mode` (E_QZUI_MODE), placed in `parentNode`; null (logged)
  // when it cannot be built.
  static QZUIModeRadioButton* create(int tag, int mode, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  int getMode() const { return mode_; }

 protected:
  QZUIModeRadioButton(int mode, QZUIViewCommon* parentView) : QZUIRadioButton(parentView), mode_(mode) {}

 private:
  const int mode_;
};

}  // namespace qz_client_ui
