// QZUITopMenuButtonGroup: one group of the board's top panel (pages, input, uploads, logout):
// an aligned menu of image buttons, each of which writes its line and sends its top-menu item
// when tapped. The groups tell which button is which by design tag. Main thread only.
#pragma once

#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIAlignedMenu.h"

namespace qz_client_ui {

class QZUIMenuItemImage;

class QZUITopMenuButtonGroup : public QZUIAlignedMenu {
 public:
  // The key of button `tag` for isItemEnabled and setItemEnabled; 0 for a tag not in the group.
  int getKeyOfButton(int tag) const;
  // Button `tag`, or null for a tag not in the group.
  QZUIMenuItemImage* getButton(int tag) const;

 protected:
  struct ButtonSpec {
    int tag;
    // E_QZUI_TOP_MENU: what the button asks for.
    int item;
    // The INFO line a tap writes.
    const char* pressLine;
  };
  struct Button {
    ButtonSpec spec;
    int key;
    QZUIMenuItemImage* item;
  };

  explicit QZUITopMenuButtonGroup(QZUIViewCommon* parentView) : QZUIAlignedMenu(parentView) {}
  // Aligned menu `tag` with `buttons`, created, bound and added in this order.
  bool initWithButtons(int tag, cocos2d::Node* parentNode, const std::vector<ButtonSpec>& buttons);
  // Sends what a tap on `button` asks for: request 5 with the button's item.
  virtual void sendRequest(const Button& button);

 private:
  void buttonCallback(cocos2d::Ref* sender);

  std::vector<Button> buttons_;
};

}  // namespace qz_client_ui
