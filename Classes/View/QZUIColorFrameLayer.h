// The factories and initialisers of the layers that are one colour frame of the design tables
// (the settings screen's layer, title bars and rows): a factory refuses a missing frame before
// it allocates, an initialiser fills and places the layer from its frame. Main thread only.
#pragma once

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

// The colour frame `tag` in the layer's colour, placed in `parentNode` by the frame; false
// (logged by the table) when the frame is missing.
inline bool initWithColorFrame(QZUILayerColor* layer, int tag, cocos2d::Node* parentNode) {
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  return frame != nullptr && layer->initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode);
}

// Null after the table's line and the factory's error line when frame `tag` is missing;
// otherwise the layer `allocate` makes, initialised as every widget factory does.
template <class Allocate, class Initialise>
auto createColorFrameLayer(int tag, Allocate allocate, Initialise initialise, const char* function, const char* file,
                           int line) -> decltype(allocate()) {
  if (QZUIDesignParam::getInstance()->getColorFrameParam(tag) == nullptr) {
    QZUIParamCheck::logError(function, file, line);
    return nullptr;
  }
  return finishCreate(allocate(), initialise, function, file, line);
}

}  // namespace qz_client_ui

#define QZUI_CREATE_COLOR_FRAME_LAYER(tag, allocate, initialise, function) \
  qz_client_ui::createColorFrameLayer((tag), (allocate), (initialise), (function), __FILE__, __LINE__)
