// QZUILogoutMenu: the top panel's logout button, which asks to leave the board.
// Main thread only.
#pragma once

#include "Classes/View/QZUITopMenuButtonGroup.h"

namespace qz_client_ui {

class QZUILogoutMenu : public QZUITopMenuButtonGroup {
 public:
  // Aligned menu 75 with button 60, placed in `parentNode`; null (logged) when it cannot be
  // built.
  static QZUILogoutMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  int getLogoutKey() const { return getKeyOfButton(60); }

 protected:
  explicit QZUILogoutMenu(QZUIViewCommon* parentView) : QZUITopMenuButtonGroup(parentView) {}
  // Request 13, without a parameter.
  void sendRequest(const Button& button) override;
};

}  // namespace qz_client_ui
