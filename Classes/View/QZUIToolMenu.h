// QZUIToolMenu: the button in the board screen's corner that slides both menu panels away and
// brings them back. It asks for the change and shows the other button; the panels move when
// the change comes back as a view update. Taps while the bottom panel still slides do nothing.
// Main thread only.
#pragma once

#include "Classes/View/QZUIMenu.h"

namespace qz_client_ui {

class QZUIMenuItemImage;

class QZUIToolMenu : public QZUIMenu {
 public:
  // Menu 55 with buttons 56 (slide the menus out) and 57 (bring them back, hidden at first),
  // placed in `parentNode`; null (logged) when it cannot be built.
  static QZUIToolMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  QZUIMenuItemImage* getSlideOutButton() const { return slideOut_; }
  QZUIMenuItemImage* getBringBackButton() const { return bringBack_; }

 protected:
  explicit QZUIToolMenu(QZUIViewCommon* parentView) : QZUIMenu(parentView) {}

 private:
  void buttonCallback(cocos2d::Ref* sender);
  // Whether the parent view reports the menus as still sliding; no answer counts as not.
  bool menusMoving();

  QZUIMenuItemImage* slideOut_ = nullptr;
  QZUIMenuItemImage* bringBack_ = nullptr;
};

}  // namespace qz_client_ui
