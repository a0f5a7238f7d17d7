/*
 * Builds the connecting cover: initBusyCover makes the cover and its box, and addSpinner then puts
 * the turning picture on top, which stays where its record places it.
 */
#include "Classes/View/QZUIModalLayerIndicator.h"

#include "Classes/View/QZUISprite.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kConnectingIndicator = 45;

}  // namespace

QZUIModalLayerIndicator* QZUIModalLayerIndicator::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayerIndicator* layer) {
    return layer->initWithParam(kConnectingIndicator, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIModalLayerIndicator(parentView), initialise,
                            "qz_client_ui::QZUIModalLayerIndicator::create");
}

// The spinner is null when building failed before it was made. Otherwise it is still a child here,
// since the base destructor releases children after this body.
QZUIModalLayerIndicator::~QZUIModalLayerIndicator() {
  if (spinner_ != nullptr) spinner_->stopAllActions();
}

bool QZUIModalLayerIndicator::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::ModalLayerIndicatorParam* record =
      initBusyCover(tag, parentNode, "qz_client_ui::QZUIModalLayerIndicator::initWithParam");
  if (record == nullptr) return false;
  // The spinner's design place is its middle, over the middle of the box.
  spinner_ = addSpinner(record->spinnerImageTag);
  // A failure needs no log here, as addSpinner has written one.
  return spinner_ != nullptr;
}

}  // namespace qz_client_ui
