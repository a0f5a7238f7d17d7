// QZUIInputSwitchingMenu: the top panel's button that switches the board's displayed input.
// Main thread only.
#pragma once

#include "Classes/View/QZUITopMenuButtonGroup.h"

namespace qz_client_ui {

class QZUIInputSwitchingMenu : public QZUITopMenuButtonGroup {
 public:
  // Aligned menu 73 with button 67, placed in `parentNode`; null (logged) when it cannot be
  // built.
  static QZUIInputSwitchingMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  int getSwitchInputKey() const { return getKeyOfButton(67); }

 protected:
  explicit QZUIInputSwitchingMenu(QZUIViewCommon* parentView) : QZUITopMenuButtonGroup(parentView) {}
};

}  // namespace qz_client_ui
