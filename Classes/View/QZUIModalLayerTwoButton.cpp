/*
 * Builds a two-button dialog from one record, from the bottom up: cover, face, then a menu holding
 * both buttons. Both buttons share one tap handler, onTap, which tells them apart by the sender
 * and calls the matching method of the callback.
 */
#include "Classes/View/QZUIModalLayerTwoButton.h"

#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIModalDialog.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIModalLayerTwoButton* QZUIModalLayerTwoButton::create(int tag, cocos2d::Node* parentNode,
                                                         QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayerTwoButton* layer) { return layer->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModalLayerTwoButton(parentView), initialise,
                            "qz_client_ui::QZUIModalLayerTwoButton::create");
}

bool QZUIModalLayerTwoButton::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIModalLayerTwoButton::initWithParam";
  const QZUIDesignParam::ModalLayerTwoButtonParam* record =
      QZUIDesignParam::getInstance()->getModalLayerTwoButtonParam(tag);
  // Calls the base's five-argument overload; the two-argument one is this method itself.
  if (record == nullptr || !initWithParam(&record->position, &record->size, record->color, tag, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  dialog_ = QZUIModalDialog::create(record->dialogTag, this, this);
  if (dialog_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(dialog_);
  menu_ = QZUIMenu::create(record->menuTag, this, this);
  // Without a menu both button pointers keep their initial null, so the one test below covers a
  // missing menu as well as a missing button.
  if (menu_ != nullptr) {
    left_ = QZUILabelButton::create(record->leftButtonTag, menu_, menu_);
    right_ = QZUILabelButton::create(record->rightButtonTag, menu_, menu_);
  }
  if (left_ == nullptr || right_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  for (QZUILabelButton* button : {left_, right_}) button->setCallback([this](cocos2d::Ref* sender) { onTap(sender); });
  menu_->addChild(right_);
  menu_->addChild(left_);
  addChild(menu_);
  return true;
}

// The sender is compared by address with the two stored buttons, and any other sender is ignored.
// Members must not be used after either call, as the screen may remove the dialog during it.
void QZUIModalLayerTwoButton::onTap(cocos2d::Ref* sender) {
  if (callback_ == nullptr) return;
  if (sender == left_) {
    callback_->onLeftButtonPressed(this);
  } else if (sender == right_) {
    callback_->onRightButtonPressed(this);
  }
}

}  // namespace qz_client_ui
