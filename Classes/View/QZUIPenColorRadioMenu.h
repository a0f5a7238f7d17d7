// QZUIPenColorRadioMenu: the pen pop-up's four colour buttons. A tap asks for the pen tool,
// then for its colour; the selection shown changes only through selectPenColor.
// Main thread only.
#pragma once

#include <map>
#include <vector>

#include "Classes/View/QZUIRadioMenu.h"

namespace qz_client_ui {

class QZUIPenColorRadioButton;

class QZUIPenColorRadioMenu : public QZUIRadioMenu {
 public:
  // Menu 101 with buttons 102 (black), 103 (red), 105 (blue) and 104 (green), keys 1 to 4 in
  // that order, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIPenColorRadioMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Selects the button of `color` and deselects the others; a colour without a button
  // (E_QZUI_PEN_COLOR_NONE) deselects them all.
  void selectPenColor(int color);
  // The colour of the button of `key`; E_QZUI_PEN_COLOR_NONE (logged) for a key without one.
  int getPenColor(uint8_t key) const;

 protected:
  explicit QZUIPenColorRadioMenu(QZUIViewCommon* parentView) : QZUIRadioMenu(parentView) {}

 private:
  void buttonCallback(cocos2d::Ref* sender);

  std::map<int, uint8_t> colorKeys_;
  std::vector<QZUIPenColorRadioButton*> buttons_;
};

}  // namespace qz_client_ui
