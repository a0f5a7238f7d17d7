// QZUIPageMenu: the top panel's page buttons: add a page, next page, previous page.
// Main thread only.
#pragma once

#include "Classes/View/QZUITopMenuButtonGroup.h"

namespace qz_client_ui {

class QZUIPageMenu : public QZUITopMenuButtonGroup {
 public:
  // Aligned menu 72 with buttons 66 (add page), 65 (next page) and 64 (previous page), placed
  // in `parentNode`; null (logged) when it cannot be built.
  static QZUIPageMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  int getAddPageKey() const { return getKeyOfButton(66); }
  int getNextPageKey() const { return getKeyOfButton(65); }
  int getPreviousPageKey() const { return getKeyOfButton(64); }

 protected:
  explicit QZUIPageMenu(QZUIViewCommon* parentView) : QZUITopMenuButtonGroup(parentView) {}
};

}  // namespace qz_client_ui
