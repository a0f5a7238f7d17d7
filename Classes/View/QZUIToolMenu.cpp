/*
 * Holds two buttons in one menu and shows one at a time, so the visible button tells which way the
 * next tap goes. A tap first asks the parent view whether the menus are moving, then swaps the
 * buttons and sends the change as a menu request.
 */
#include "Classes/View/QZUIToolMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

// Request 16's types: the menus slide out, or come back.
constexpr int kSlideOut = 1;
constexpr int kBringBack = 0;

}  // namespace

QZUIToolMenu* QZUIToolMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIToolMenu* menu) { return menu->initWithParam(55, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIToolMenu(parentView), initialise, "qz_client_ui::QZUIToolMenu::create");
}

bool QZUIToolMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIToolMenu::initWithParam";
  const QZUIDesignParam::MenuParam* record = QZUIDesignParam::getInstance()->getMenuParam(tag);
  if (record == nullptr || !QZUIMenu::initWithParam(&record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  slideOut_ = QZUIMenuItemImage::create(56, this, this);
  bringBack_ = QZUIMenuItemImage::create(57, this, this);
  if (slideOut_ == nullptr || bringBack_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // Both buttons share one callback, which tells them apart by the sender.
  for (QZUIMenuItemImage* button : {slideOut_, bringBack_}) {
    button->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
    addChild(button);
  }
  bringBack_->setVisible(false);
  return true;
}

bool QZUIToolMenu::menusMoving() {
  QZUIControlParamUIFrameState state;
  // The moving flag is read only after the query has been answered.
  return QZUIViewCommon::notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_UI_FRAME_STATE, &state) && state.moving;
}

void QZUIToolMenu::buttonCallback(cocos2d::Ref* sender) {
  // Leaves before the swap, so a tap during a slide changes neither the buttons nor the request
  // state.
  if (menusMoving()) return;
  // A tap on slideOut_ hides it, shows bringBack_ and sends type 1; a tap on bringBack_ does the
  // reverse and sends type 0.
  const bool slideOut = sender == static_cast<cocos2d::Ref*>(slideOut_);
  slideOut_->setVisible(!slideOut);
  bringBack_->setVisible(slideOut);
  QZUIControlParamMenuChangeType change;
  change.type = slideOut ? kSlideOut : kBringBack;
  QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MENU_CHANGE, &change,
                         "qz_client_ui::QZUIToolMenu::buttonCallback");
}

}  // namespace qz_client_ui
