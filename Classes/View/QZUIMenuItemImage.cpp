/*
 * Creates an image button from its design record. The static create finds the record by tag and
 * forwards its position, size and three picture names to initWithParam. QZUILabelButton reuses
 * that same method for its own record, so a change to it affects both kinds of button.
 */
#include "Classes/View/QZUIMenuItemImage.h"

#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIMenuItemImage* QZUIMenuItemImage::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  static const char* const kFunction = "qz_client_ui::QZUIMenuItemImage::create";
  const QZUIDesignParam::ButtonParam* button = QZUIDesignParam::getInstance()->getButtonParam(tag);
  // An unknown tag is logged and ends the call before an item is allocated.
  if (button == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  // The record names its pictures normal, disabled, selected; the item takes them normal,
  // selected, disabled.
  auto initialise = [&](QZUIMenuItemImage* item) {
    item->setTag(tag);
    return item->initWithParam(&button->position, &button->size, button->normalImage, button->selectedImage,
                               button->disabledImage, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIMenuItemImage(parentView), initialise, kFunction);
}

bool QZUIMenuItemImage::initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                                      const std::string& normalImage, const std::string& selectedImage,
                                      const std::string& disabledImage, cocos2d::Node* parentNode) {
  // The base item is initialised without pictures; they are supplied by the setter that follows,
  // which runs only if init succeeded.
  return cocos2d::MenuItemImage::init() &&
         QZUISetViewParam::setCocosMenuItemImageParam(this, position, size, normalImage, selectedImage, disabledImage,
                                                      parentNode);
}

}  // namespace qz_client_ui
