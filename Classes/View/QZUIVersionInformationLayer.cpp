/*
 * Builds a row of two labels on a colour frame. The factory hands an allocator and an initialiser
 * to the shared colour-frame macro; the initialiser sets up the frame first, then makes both
 * labels and attaches them. Any step that fails is logged and ends the build with false.
 */
#include "Classes/View/QZUIVersionInformationLayer.h"

#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUILabel.h"

namespace qz_client_ui {

namespace {

constexpr int kCaption = 145;
constexpr int kVersion = 147;

}  // namespace

QZUIVersionInformationLayer* QZUIVersionInformationLayer::create(int tag, cocos2d::Node* owner,
                                                                 QZUIViewCommon* parentView) {
  auto allocate = [parentView] { return new QZUIVersionInformationLayer(parentView); };
  auto initialise = [&](QZUIVersionInformationLayer* row) { return row->initWithParam(tag, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(tag, allocate, initialise, "qz_client_ui::QZUIVersionInformationLayer::create");
}

bool QZUIVersionInformationLayer::initWithParam(int tag, cocos2d::Node* owner) {
  static const char kFunction[] = "qz_client_ui::QZUIVersionInformationLayer::initWithParam";
  if (!initWithColorFrame(this, tag, owner)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  caption_ = QZUILabel::create(kCaption, this);
  // The second label is built from its table record's position, font and text. A missing record
  // leaves it null, so it fails through the same check as a label that could not be made.
  const QZUIDesignParam::LabelWithTextParam* record = QZUIDesignParam::getInstance()->getLabelWithTextParam(kVersion);
  version_ =
      record == nullptr ? nullptr : QZUILabel::createWithText(record->position, &record->font, record->text, this);
  if (caption_ == nullptr || version_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // The creation call above is not given the id, so the tag is set by hand.
  version_->setTag(kVersion);
  addChild(caption_);
  addChild(version_);
  return true;
}

}  // namespace qz_client_ui
