/*
 * Wraps a licence's text view in a container that adds the margins. After create, call
 * setLicenseFile, then adjustContentSize, then adjustPosition; both adjust methods do nothing
 * while there is no text view.
 */
#include "Classes/View/QZUIIndividualLicenseLayer.h"

#include "Classes/View/QZUIColorFrameLayer.h"
#include "Classes/View/QZUICopyright.h"

namespace qz_client_ui {

namespace {

constexpr int kContainerFrame = 140;

}  // namespace

QZUIIndividualLicenseLayer* QZUIIndividualLicenseLayer::create(cocos2d::Node* owner, QZUIViewCommon* parentView) {
  auto allocate = [parentView] { return new QZUIIndividualLicenseLayer(parentView); };
  auto initialise = [&](QZUIIndividualLicenseLayer* layer) { return layer->initWithParam(kContainerFrame, owner); };
  return QZUI_CREATE_COLOR_FRAME_LAYER(kContainerFrame, allocate, initialise,
                                       "qz_client_ui::QZUIIndividualLicenseLayer::create");
}

bool QZUIIndividualLicenseLayer::initWithParam(int tag, cocos2d::Node* owner) {
  if (!initWithColorFrame(this, tag, owner)) return false;
  setTag(tag);
  return true;
}

bool QZUIIndividualLicenseLayer::setLicenseFile(const std::string& fileName) {
  copyright_ = QZUICopyright::create(fileName, this);
  if (copyright_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIIndividualLicenseLayer::setLicenseFile");
    return false;
  }
  addChild(copyright_);
  return true;
}

void QZUIIndividualLicenseLayer::adjustContentSize() {
  if (copyright_ == nullptr) return;
  // The text view must settle its own size first, because the container's is derived from it: a
  // text 1000 high gives a container of 1144.
  copyright_->adjustContentSize();
  const cocos2d::Size& text = copyright_->getContentSize();
  setContentSize(cocos2d::Size(text.width, text.height + 2 * kMargin));
}

void QZUIIndividualLicenseLayer::adjustPosition() {
  if (copyright_ == nullptr) return;
  copyright_->adjustPosition();
  // With the anchor at the bottom left, the y set below is the text's lower edge. A text 1000 high
  // then runs from 72 to 1072 in a container of 1144, leaving 72 above; x stays as the text view
  // chose it.
  copyright_->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
  copyright_->setPosition(copyright_->getPositionX(), kMargin);
}

}  // namespace qz_client_ui
