/*
 * Builds the uploading cover in a fixed order: initBusyCover makes the cover and its box, then the
 * caption and the spinner are added over them. The label and spinner pointers refer to children of
 * the layer, and stay null when building stops before their step.
 */
#include "Classes/View/QZUIModalLayerFileCommunication.h"

#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kUploadingIndicator = 126;

}  // namespace

QZUIModalLayerFileCommunication* QZUIModalLayerFileCommunication::create(cocos2d::Node* parentNode,
                                                                         QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayerFileCommunication* layer) {
    return layer->initWithParam(kUploadingIndicator, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIModalLayerFileCommunication(parentView), initialise,
                            "qz_client_ui::QZUIModalLayerFileCommunication::create");
}

// The spinner pointer is still good here as long as the spinner was not removed from the layer:
// children are released by the base destructor, which runs after this body.
QZUIModalLayerFileCommunication::~QZUIModalLayerFileCommunication() {
  if (spinner_ != nullptr) spinner_->stopAllActions();
}

bool QZUIModalLayerFileCommunication::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIModalLayerFileCommunication::initWithParam";
  const QZUIDesignParam::ModalLayerIndicatorParam* record = initBusyCover(tag, parentNode, kFunction);
  if (record == nullptr) return false;
  label_ = QZUILabel::create(record->labelTag, this);
  if (label_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(label_);
  spinner_ = addSpinner(record->spinnerImageTag);
  if (spinner_ == nullptr) return false;
  // The spinner's design place is its box: it turns about the box's middle.
  const cocos2d::Size size = spinner_->getContentSize();
  // Moves from the top left corner of the box to its middle; y grows upwards, so down is negative.
  // A 40 by 40 spinner at (100, 200) goes to (120, 180).
  spinner_->setPosition(spinner_->getPosition() + cocos2d::Vec2(size.width * 0.5f, -size.height * 0.5f));
  return true;
}

}  // namespace qz_client_ui
