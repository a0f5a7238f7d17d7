/*
 * Assembles a tappable row from a colour frame, a caption and an arrow, and turns a tap into a
 * licence request. The static create passes an allocator and an initialiser to the colour frame
 * helper; initWithParam then builds the children and attaches press_, which calls onTapped. From
 * there the request goes out through notifyQZUI.
 */
#include "Classes/View/QZUILicenseButtonLayer.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUISprite.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

constexpr int kRowFrame = 182;
constexpr int kCaption = 149;
constexpr int kArrow = 194;

}  // namespace

QZUILicenseButtonLayer* QZUILicenseButtonLayer::create(cocos2d::Node* owner, QZUIViewCommon* parentView) {
  // Passed as a function instead of a finished object, so no row exists until the helper calls it.
  auto allocate = [parentView] { return new QZUILicenseButtonLayer(parentView); };
  auto initialise = [&](QZUILicenseButtonLayer* row) { return row->initWithParam(kRowFrame, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(kRowFrame, allocate, initialise, "qz_client_ui::QZUILicenseButtonLayer::create");
}

bool QZUILicenseButtonLayer::initWithParam(int tag, cocos2d::Node* owner) {
  static const char kFunction[] = "qz_client_ui::QZUILicenseButtonLayer::initWithParam";
  const QZUIDesignParam::CopyrightCommonParam* record = QZUIDesignParam::getInstance()->getCopyrightCommonParam();
  if (record == nullptr || !initWithColorFrame(this, tag, owner)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  caption_ = QZUILabel::create(kCaption, this);
  arrow_ = QZUISprite::create(kArrow, this, this);
  const QZUIDesignParam::Color& pressed = record->highlightColor;
  // The callback captures this, so it must not run after the row is gone.
  if (caption_ == nullptr || arrow_ == nullptr ||
      !press_.attach(this, cocos2d::Color3B(pressed.r, pressed.g, pressed.b), [this] { onTapped(); })) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(caption_);
  addChild(arrow_);
  return true;
}

void QZUILicenseButtonLayer::onTapped() {
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUILicenseButtonLayer::onTapped", __LINE__,
                                 "[User] License Button Pressed");
  notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE, nullptr);
}

}  // namespace qz_client_ui
