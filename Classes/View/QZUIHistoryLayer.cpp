/*
 * Reads the stored addresses once, while it is being built, and fills a list view with one row for
 * each that is set. create runs initWithParam, which makes the list, then appends a spacer, the
 * rows and a second spacer; each row also makes the layer and its list taller. Later changes to
 * the configuration do not show up in an existing layer. The rows handle their own touches, and
 * the listener here deals with the rest.
 */
#include "Classes/View/QZUIHistoryLayer.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIHistoryItemLayer.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZCCUClientConfig.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"

namespace qz_client_ui {

namespace {

constexpr int kFrameTag = 195;
constexpr int kListTag = 196;
constexpr int kSpacerTag = 201;
const char kRowName[] = "HistoryLayer";
// The order here is the order of the rows from top to bottom.
constexpr int kHistoryKeys[] = {QZ_CONFIG_KEY_IP_HISTORY_1, QZ_CONFIG_KEY_IP_HISTORY_2, QZ_CONFIG_KEY_IP_HISTORY_3,
                                QZ_CONFIG_KEY_IP_HISTORY_4, QZ_CONFIG_KEY_IP_HISTORY_5};

// The position marks the bottom edge, so lowering it by the added height keeps the top still: a
// node at 500 with height 100, grown by 40, sits at 460 with height 140, and its top stays at 600.
void growDownward(cocos2d::Node* node, float height) {
  cocos2d::Size size = node->getContentSize();
  node->setContentSize(cocos2d::Size(size.width, size.height + height));
  node->setPositionY(node->getPositionY() - height);
}

}  // namespace

QZUIHistoryLayer* QZUIHistoryLayer::create(cocos2d::Node* screen, QZUIViewCommon* screenView) {
  auto initialise = [&](QZUIHistoryLayer* layer) { return layer->initWithParam(kFrameTag, screen); };
  return QZUI_FINISH_CREATE(new QZUIHistoryLayer(screenView), initialise, "qz_client_ui::QZUIHistoryLayer::create");
}

bool QZUIHistoryLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIHistoryLayer::initWithParam";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr || !initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  _list = QZUIListView::create(kListTag, this, this);
  if (_list == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  _list->setTouchEnabled(true);
  _list->setBounceEnabled(false);
  if (!appendSpacer()) return false;
  // Assumed until the loop meets the first address that is not empty.
  _noHistory = true;
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  for (int key : kHistoryKeys) {
    const char* address = config->getValue(key);
    // An unset slot leaves no gap: with only the second and fourth set, the list has two adjoining
    // rows.
    if (address == nullptr || *address == '\0') continue;
    _noHistory = false;
    if (!appendRow(address)) return false;
  }
  if (!appendSpacer()) return false;
  addChild(_list);
  setVisible(false);
  // Lies over the whole screen and claims every touch, but never swallows: a touch that
  // begins off the rows closes the list and still reaches what lies under it.
  auto* listener = cocos2d::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) {
    if (!_noHistory) setVisible(false);
    return true;
  };
  // Nodes drawn in front are offered a touch first, so a row can swallow it before this listener
  // runs.
  cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

// Unlike appendRow, this enlarges neither the layer nor the list.
bool QZUIHistoryLayer::appendSpacer() {
  QZUILayerColor* spacer = QZUILayerColor::create(kSpacerTag, this, this);
  if (spacer == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIHistoryLayer::appendSpacer");
    return false;
  }
  _list->pushBackItem(spacer);
  return true;
}

bool QZUIHistoryLayer::appendRow(const std::string& address) {
  QZUIHistoryItemLayer* row = QZUIHistoryItemLayer::create(this, this);
  if (row == nullptr || !row->setIpAddress(address)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIHistoryLayer::appendRow");
    return false;
  }
  row->setName(kRowName);
  _list->pushBackItem(row);
  float height = row->getContentSize().height;
  growDownward(this, height);
  cocos2d::Size list = _list->getContentSize();
  // Only the list's height changes. Its place is relative to the layer, which has just moved down
  // by the same amount, so both tops stay level.
  _list->setContentSize(cocos2d::Size(list.width, list.height + height));
  return true;
}

}  // namespace qz_client_ui
