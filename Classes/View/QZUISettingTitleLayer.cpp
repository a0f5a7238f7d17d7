/*
 * Builds a title bar from one fixed colour frame and puts a label on it. The frame is the same for
 * either title and just the label tag differs, so a holder of two bars must show one at a time.
 */
#include "Classes/View/QZUISettingTitleLayer.h"

#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUILabel.h"

namespace qz_client_ui {

namespace {

constexpr int kTitleBarFrame = 141;

}  // namespace

QZUISettingTitleLayer* QZUISettingTitleLayer::create(int labelTag, cocos2d::Node* owner, QZUIViewCommon* parentView) {
  auto allocate = [parentView] { return new QZUISettingTitleLayer(parentView); };
  auto initialise = [&](QZUISettingTitleLayer* layer) { return layer->initWithParam(kTitleBarFrame, labelTag, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(kTitleBarFrame, allocate, initialise,
                                       "qz_client_ui::QZUISettingTitleLayer::create");
}

// The colour frame's tag also becomes the node tag, so both title bars carry 141 and cannot be
// told apart by it.
bool QZUISettingTitleLayer::initWithParam(int tag, int labelTag, cocos2d::Node* owner) {
  if (!initWithColorFrame(this, tag, owner)) return false;
  setTag(tag);
  label_ = QZUILabel::create(labelTag, this);
  if (label_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISettingTitleLayer::initWithParam");
    return false;
  }
  addChild(label_);
  return true;
}

}  // namespace qz_client_ui
