/*
 * Builds a bar with two labels on one sliding frame and lets one label be visible at a time.
 * create runs initWithParam, and show depends on the labels made there, so a bar is usable only
 * after that has succeeded. show picks the label before it starts the slide; hide leaves the
 * choice of label alone.
 */
#include "Classes/View/QZUINetworkErrorLayer.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kFrameTag = 24;
constexpr int kNetworkLabelTag = 25;
constexpr int kCapacityLabelTag = 26;

}  // namespace

QZUINetworkErrorLayer* QZUINetworkErrorLayer::create(cocos2d::Node* screen, QZUIViewCommon* screenView) {
  auto initialise = [&](QZUINetworkErrorLayer* layer) { return layer->initWithParam(kFrameTag, screen); };
  return QZUI_FINISH_CREATE(new QZUINetworkErrorLayer(screenView), initialise,
                            "qz_client_ui::QZUINetworkErrorLayer::create");
}

bool QZUINetworkErrorLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUINetworkErrorLayer::initWithParam";
  if (!QZUIMenuLayer::initWithParam(tag, parentNode)) return false;
  _network = QZUILabel::create(kNetworkLabelTag, this);
  _capacity = QZUILabel::create(kCapacityLabelTag, this);
  // A missing label fails the build before either one is attached.
  if (_network == nullptr || _capacity == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_network);
  addChild(_capacity);
  placeHidden();
  return true;
}

void QZUINetworkErrorLayer::show(Message message) {
  // kNetwork makes the first test true and the second false, so the other text needs no separate
  // reset.
  _network->setVisible(message == kNetwork);
  _capacity->setVisible(message == kCapacityShortage);
  slide();
}

void QZUINetworkErrorLayer::hide() { slideOut(); }

}  // namespace qz_client_ui
