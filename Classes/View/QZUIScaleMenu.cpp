/*
 * Turns a tap on either of two image buttons into a pinch sent up as menu requests. Both buttons
 * share buttonCallback, which tells them apart by the sender's address and sends one request per
 * phase: began, moved, ended.
 */
#include "Classes/View/QZUIScaleMenu.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "cocos2d.h"

namespace qz_client_ui {

QZUIScaleMenu* QZUIScaleMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIScaleMenu* menu) { return menu->initWithParam(108, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIScaleMenu(parentView), initialise, "qz_client_ui::QZUIScaleMenu::create");
}

bool QZUIScaleMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIScaleMenu::initWithParam";
  const QZUIDesignParam::MenuParam* record = QZUIDesignParam::getInstance()->getMenuParam(tag);
  if (record == nullptr || !QZUIMenu::initWithParam(&record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  zoomIn_ = QZUIMenuItemImage::create(109, this, this);
  zoomOut_ = QZUIMenuItemImage::create(110, this, this);
  // Both buttons are checked before either gets its callback or becomes a child.
  if (zoomIn_ == nullptr || zoomOut_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  for (QZUIMenuItemImage* button : {zoomIn_, zoomOut_}) {
    button->setCallback([this](cocos2d::Ref* sender) { buttonCallback(sender); });
    addChild(button);
  }
  return true;
}

void QZUIScaleMenu::buttonCallback(cocos2d::Ref* sender) {
  static const char* const kFunction = "qz_client_ui::QZUIScaleMenu::buttonCallback";
  const bool zoomIn = sender == static_cast<cocos2d::Ref*>(zoomIn_);
  // A sender that is neither button sends nothing.
  if (!zoomIn && sender != static_cast<cocos2d::Ref*>(zoomOut_)) return;
  const cocos2d::Director* director = cocos2d::Director::getInstance();
  // The visible area need not start at zero, so its origin is added to half its size: origin (0,
  // 60) with size 1000 by 600 gives the centre (500, 360).
  const cocos2d::Vec2 origin = director->getVisibleOrigin();
  const cocos2d::Size visible = director->getVisibleSize();
  for (int phase : {E_QZUI_TOUCH_TYPE_BEGAN, E_QZUI_TOUCH_TYPE_MOVED, E_QZUI_TOUCH_TYPE_ENDED}) {
    // Each phase gets a fresh parameter with the same centre and the same full scale, so only the
    // phase differs between the three requests.
    QZUIControlParamFrameActionPinch pinch;
    pinch.strokeId = 0;
    pinch.x = origin.x + visible.width / 2;
    pinch.y = origin.y + visible.height / 2;
    pinch.scale = zoomIn ? kZoomInScale : kZoomOutScale;
    pinch.phase = phase;
    QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &pinch, kFunction);
  }
}

}  // namespace qz_client_ui
