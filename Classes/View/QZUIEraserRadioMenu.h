// QZUIEraserRadioMenu: the pen pop-up's eraser button, a tool menu of one button; it is shown
// selected exactly while the eraser is the tool. Main thread only.
#pragma once

#include "Classes/View/QZUIModeRadioMenu.h"

namespace qz_client_ui {

class QZUIEraserRadioMenu : public QZUIModeRadioMenu {
 public:
  // Menu 106 with button 107 (the eraser), placed in `parentNode`; null (logged) when it
  // cannot be built.
  static QZUIEraserRadioMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

 protected:
  explicit QZUIEraserRadioMenu(QZUIViewCommon* parentView) : QZUIModeRadioMenu(parentView) {}
  std::vector<ModeButton> modeButtons() const override;
  void logPress(int mode) const override;
};

}  // namespace qz_client_ui
