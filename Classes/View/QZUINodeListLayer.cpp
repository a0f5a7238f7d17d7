/*
 * Keeps a list of child nodes and places them edge to edge along x. The layer's colour, place,
 * size and alignment come from the design record of its tag. addNode only appends, so relayout has
 * to run after nodes are added, resized, shown or hidden.
 */
#include "Classes/View/QZUINodeListLayer.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUINodeListLayer* QZUINodeListLayer::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUINodeListLayer* layer) { return layer->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUINodeListLayer(parentView), initialise, "qz_client_ui::QZUINodeListLayer::create");
}

bool QZUINodeListLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::ListLayerParam* record = QZUIDesignParam::getInstance()->getListLayerParam(tag);
  // The null test comes first because the later operands read the record.
  if (record == nullptr || !initWithColor(record->color) ||
      !QZUISetViewParam::setCocosLayerColorParam(this, &record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUINodeListLayer::initWithParam");
    return false;
  }
  setTag(tag);
  alignment_ = record->alignment;
  return true;
}

void QZUINodeListLayer::addNode(cocos2d::Node* node) {
  if (node == nullptr) return;
  nodes_.push_back(node);
  addChild(node);
}

void QZUINodeListLayer::relayout() {
  // Any alignment other than the two edges, such as the initial 2, leaves the nodes where they
  // are.
  if (alignment_ != kFromLeft && alignment_ != kFromRight) return;
  float x = alignment_ == kFromLeft ? 0.0f : getContentSize().width;
  for (cocos2d::Node* node : nodes_) {
    if (!node->isVisible()) continue;
    const float width = node->getContentSize().width;
    // From the right, x moves before placing: in a layer 300 wide, nodes of 40 and 60 land at 260
    // and 200.
    if (alignment_ == kFromRight) x -= width;
    node->setPositionX(x);
    if (alignment_ == kFromLeft) x += width;
  }
}

}  // namespace qz_client_ui
