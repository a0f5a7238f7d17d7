/*
 * Builds an image button and lays two labels with the same text over it, one per state. The tag
 * overload of initWithParam reads the record, sets up the pictures through the inherited overload
 * and then adds the labels. From then on disabled_ is the state that setButtonEnabled compares
 * against, and it changes together with the labels' visibility. That method uses both labels
 * unchecked, so it needs a successful initialisation first.
 */
#include "Classes/View/QZUILabelButton.h"

#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

const char* const kInitialise = "qz_client_ui::QZUILabelButton::initWithParam";

// A label left-aligned in the button's box, 30 units in from its left edge.
void alignLeft(QZUILabel* label, const QZUIDesignParam::Size& size) {
  // With the anchor at the middle of the left edge, half the height centres the label vertically:
  // in a box 80 high it sits at (30, 40).
  label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
  label->setDimensions(size.width, size.height);
  label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
  label->setPosition(30.0f, size.height * 0.5f);
}

}  // namespace

QZUILabelButton* QZUILabelButton::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUILabelButton* button) { return button->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUILabelButton(parentView), initialise, "qz_client_ui::QZUILabelButton::create");
}

bool QZUILabelButton::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::LabelButtonParam* record = QZUIDesignParam::getInstance()->getLabelButtonParam(tag);
  if (record == nullptr) return false;
  setTag(tag);
  // The inherited image overload, which has to succeed before the labels are made.
  if (!initWithParam(&record->position, &record->size, record->normalImage, record->selectedImage,
                     record->disabledImage, parentNode)) {
    QZUI_LOG_ERROR(kInitialise);
    return false;
  }
  // Measured inside the button, since the labels become its children: a box of 200 by 60 gives
  // (100, 30).
  const QZUIDesignParam::Vec2 centre{record->size.width * 0.5f, record->size.height * 0.5f};
  enabledLabel_ = QZUILabel::createWithParam(centre, &record->enabledFont, record->textId, this);
  disabledLabel_ = QZUILabel::createWithParam(centre, &record->disabledFont, record->textId, this);
  if (enabledLabel_ == nullptr || disabledLabel_ == nullptr) {
    QZUI_LOG_ERROR(kInitialise);
    return false;
  }
  addChild(enabledLabel_);
  addChild(disabledLabel_);
  if (record->centered == 0) {
    alignLeft(enabledLabel_, record->size);
    alignLeft(disabledLabel_, record->size);
  }
  // Enabled at creation: its disabled-style text stays hidden until the button is disabled.
  disabledLabel_->setVisible(false);
  return true;
}

void QZUILabelButton::setButtonEnabled(bool enabled) {
  // The right side is true while the button is enabled, so equal sides mean no change: with
  // disabled_ at 0, true returns here, while false goes on and stores 1.
  if (enabled == (disabled_ == 0)) return;
  disabled_ = enabled ? 0 : 1;
  enabledLabel_->setVisible(enabled);
  disabledLabel_->setVisible(!enabled);
  setEnabled(enabled);
}

void QZUILabelButton::relayQZUI(int code, void* param) {
  // Without a parent view the notification ends here silently.
  if (getParentView() != nullptr) getParentView()->relayQZUI(code, param);
}

}  // namespace qz_client_ui
