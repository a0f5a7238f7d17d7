/*
 * Turns a list of button descriptions into an aligned menu and keeps, for each button, its
 * description, menu key and item together. A tap is matched to its entry by the sender, logged,
 * and handed to sendRequest.
 */
#include "Classes/View/QZUITopMenuButtonGroup.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

bool QZUITopMenuButtonGroup::initWithButtons(int tag, cocos2d::Node* parentNode,
                                             const std::vector<ButtonSpec>& buttons) {
  static const char* const kFunction = "qz_client_ui::QZUITopMenuButtonGroup::initWithButtons";
  if (!QZUIAlignedMenu::initWithParam(tag, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  for (const ButtonSpec& spec : buttons) {
    QZUIMenuItemImage* item = QZUIMenuItemImage::create(spec.tag, this, this);
    if (item == nullptr) {
      QZUI_LOG_ERROR(kFunction);
      return false;
    }
    item->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
    // The key comes from addItem and is separate from the design tag; getKeyOfButton translates
    // between them. The stored spec holds pressLine as a bare pointer, so that text must outlive
    // the group, as a string literal does.
    buttons_.push_back({spec, addItem(item), item});
  }
  return true;
}

int QZUITopMenuButtonGroup::getKeyOfButton(int tag) const {
  for (const Button& button : buttons_) {
    if (button.spec.tag == tag) return button.key;
  }
  return 0;
}

QZUIMenuItemImage* QZUITopMenuButtonGroup::getButton(int tag) const {
  for (const Button& button : buttons_) {
    if (button.spec.tag == tag) return button.item;
  }
  return nullptr;
}

void QZUITopMenuButtonGroup::buttonCallback(cocos2d::Ref* sender) {
  for (const Button& button : buttons_) {
    if (static_cast<cocos2d::Ref*>(button.item) != sender) continue;
    // Printed through "%s", so a percent sign in the line is not taken as a format.
    QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUITopMenuButtonGroup::buttonCallback", __LINE__, "%s",
                                   button.spec.pressLine);
    sendRequest(button);
    return;
  }
}

// Virtual, so a group can send something else for a button; the press has been logged by then.
void QZUITopMenuButtonGroup::sendRequest(const Button& button) {
  QZUIControlParamTopMenu request;
  request.item = button.spec.item;
  QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU, &request,
                         "qz_client_ui::QZUITopMenuButtonGroup::sendRequest");
}

}  // namespace qz_client_ui
