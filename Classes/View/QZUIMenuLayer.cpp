/*
 * Slides a coloured panel between a shown and a hidden position. initWithParam works out both
 * positions and the duration; slide and slideOut then switch state_ and start the move through
 * moveTo, while placeHidden jumps without animation.
 */
#include "Classes/View/QZUIMenuLayer.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUISetViewParam.h"
#include "cocos2d.h"

namespace qz_client_ui {

namespace {

// The tag of the running slide.
constexpr int kSlideAction = 0x51AD;

}  // namespace

bool QZUIMenuLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::ColorSlideFrameParam* record = QZUIDesignParam::getInstance()->getColorSlideFrameParam(tag);
  if (record == nullptr || parentNode == nullptr || !initWithColor(record->color) ||
      !QZUISetViewParam::setCocosLayerColorParam(this, &record->shownPosition, &record->size, parentNode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIMenuLayer::initWithParam");
    return false;
  }
  setTag(tag);
  // Design positions count down from the parent's top, cocos positions up from its bottom: with a
  // parent 600 high, a panel 400 high and a design y of 50, bottom is 200 and the panel's y is
  // 150.
  const float bottom = parentNode->getContentSize().height - record->size.height;
  shownPosition_ = cocos2d::Vec2(record->shownPosition.x, bottom - record->shownPosition.y);
  hiddenPosition_ = cocos2d::Vec2(record->hiddenPosition.x, bottom - record->hiddenPosition.y);
  duration_ = record->duration;
  return true;
}

void QZUIMenuLayer::slide() {
  if (state_ != kHidden) return;
  // Set when the move starts, not when it ends, so slideOut can turn a panel round halfway.
  state_ = kShown;
  moveTo(shownPosition_);
}

void QZUIMenuLayer::slideOut() {
  if (state_ != kShown) return;
  state_ = kHidden;
  moveTo(hiddenPosition_);
}

void QZUIMenuLayer::placeHidden() {
  // A slide still running would otherwise carry the panel away from the hidden position.
  stopActionByTag(kSlideAction);
  state_ = kHidden;
  setPosition(hiddenPosition_);
}

void QZUIMenuLayer::moveTo(const cocos2d::Vec2& position) {
  // Ends the previous slide so that two moves never compete; actions with other tags go on.
  stopActionByTag(kSlideAction);
  cocos2d::Action* move = cocos2d::MoveTo::create(duration_, position);
  move->setTag(kSlideAction);
  runAction(move);
}

}  // namespace qz_client_ui
