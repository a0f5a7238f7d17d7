/*
 * Builds one row of the licence list from a file name and reports taps on it. initWithFile sets
 * colour and size from the row frame, creates the name label and the arrow, and attaches press_,
 * whose callback is onTapped. The full file name is kept in fileName_ for that callback, while the
 * label shows only the library name derived from it.
 */
#include "Classes/View/QZUIMenuItemLayer.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUILicenseUtil.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kRowFrame = 153;
constexpr int kArrow = 194;
constexpr float kNameX = 60.0f;

}  // namespace

QZUIMenuItemLayer* QZUIMenuItemLayer::create(const std::string& fileName, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIMenuItemLayer* row) { return row->initWithFile(fileName); };
  return QZUI_FINISH_CREATE(new QZUIMenuItemLayer(parentView), initialise, "qz_client_ui::QZUIMenuItemLayer::create");
}

bool QZUIMenuItemLayer::initWithFile(const std::string& fileName) {
  static const char kFunction[] = "qz_client_ui::QZUIMenuItemLayer::initWithFile";
  fileName_ = fileName;
  QZUIDesignParam* design = QZUIDesignParam::getInstance();
  const QZUIDesignParam::ColorFrameParam* frame = design->getColorFrameParam(kRowFrame);
  const QZUIDesignParam::CopyrightCommonParam* record = design->getCopyrightCommonParam();
  // Both records are checked before initWithColor, since the frame supplies the colour.
  if (frame == nullptr || record == nullptr || !initWithColor(frame->color)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // The list that takes the row places it.
  setContentSize(cocos2d::Size(frame->size.width, frame->size.height));
  setTag(kRowFrame);

  name_ = QZUILabel::createWithText(&record->font4, QZUILicenseUtil::getLicenseName(fileName), this);
  // The arrow stays null when the label failed, so the single check of arrow_ below covers both
  // children.
  arrow_ = name_ == nullptr ? nullptr : QZUISprite::create(kArrow, this, this);
  const QZUIDesignParam::Color& pressed = record->highlightColor;
  if (arrow_ == nullptr ||
      !press_.attach(this, cocos2d::Color3B(pressed.r, pressed.g, pressed.b), [this] { onTapped(); })) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  name_->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
  // Replaces the (0, 0) position given at creation. With the middle-left anchor, a row 90 high
  // puts the text's left edge at x 60 and its centre at y 45.
  name_->setPosition(kNameX, frame->size.height / 2);
  name_->setAlignment(cocos2d::TextHAlignment::LEFT);
  addChild(name_);
  addChild(arrow_);
  return true;
}

void QZUIMenuItemLayer::onTapped() {
  // Lives on the stack, so the pointer passed on is valid only until notifyQZUI returns.
  QZUIControlParamDisplayLicense licence;
  // The name with prefix and extension, not the shortened text on the label.
  licence.name = fileName_;
  notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_DISPLAY_LICENSE, &licence);
}

}  // namespace qz_client_ui
