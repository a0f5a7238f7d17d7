/*
 * Makes a coloured layer from a colour frame record. The static create finds the record by tag,
 * and initWithColorFrameParam then sets the colour and has QZUISetViewParam place and size the
 * layer in the parent node.
 */
#include "Classes/View/QZUILayerColor.h"

#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUILayerColor* QZUILayerColor::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  static const char* const kFunction = "qz_client_ui::QZUILayerColor::create";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [&](QZUILayerColor* layer) {
    layer->setTag(tag);
    return layer->initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUILayerColor(parentView), initialise, kFunction);
}

bool QZUILayerColor::initWithColor(const QZUIDesignParam::Color& color) {
  // The qualified call reaches the cocos overload that takes a Color4B, with the alpha of the
  // design colour kept.
  return cocos2d::LayerColor::initWithColor(cocos2d::Color4B(color.r, color.g, color.b, color.a));
}

bool QZUILayerColor::initWithColorFrameParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                                             const QZUIDesignParam::Color& color, cocos2d::Node* parentNode) {
  // Placement is skipped when the colour initialisation fails.
  return initWithColor(color) && QZUISetViewParam::setCocosLayerColorParam(this, position, size, parentNode);
}

}  // namespace qz_client_ui
