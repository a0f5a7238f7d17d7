/*
 * Holds the building and event code that the input layers call instead of inheriting it.
 * buildFrame sets up a layer with its picture and field; relay later receives what the field
 * reports and passes the translated event to the layer's parent view. No state is kept between
 * calls.
 */
#include "Classes/View/QZUIInputLayerCommon.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

// Without a parent view the event is dropped silently, and the parent's answer is ignored.
void sendToParent(QZUIViewCommon* layer, QZUIControlParam* param) {
  QZUIViewCommon* parent = layer->getParentView();
  if (parent != nullptr) parent->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT, param);
}

void logDebug(const char* text) {
  // The text goes in as an argument, not as the format, so a percent sign in it is harmless.
  if (text != nullptr) QZLogger::getInstance()->log(QZ_LOG_DEBUG, "%s", text);
}

}  // namespace

bool QZUIInputLayerCommon::buildFrame(QZUILayerColor* layer, int tag, cocos2d::Node* parentNode, int edgeTag,
                                      int fieldTag, QZUISprite** edge, QZUIInputBox** field, const char* function) {
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  if (frame == nullptr || !layer->initWithColorFrameParam(&frame->position, &frame->size, frame->color, parentNode)) {
    // Logged under the caller's name, so the log shows which input failed.
    QZUIParamCheck::logError(function, __FILE__, __LINE__);
    return false;
  }
  layer->setTag(tag);
  *edge = QZUISprite::create(edgeTag, layer, layer);
  if (*edge == nullptr) {
    QZUIParamCheck::logError(function, __FILE__, __LINE__);
    return false;
  }
  layer->addChild(*edge);
  *field = QZUIInputBox::create(fieldTag, layer, layer);
  if (*field == nullptr) {
    QZUIParamCheck::logError(function, __FILE__, __LINE__);
    return false;
  }
  // Added after the picture, so the field is drawn over it where they overlap. If an earlier step
  // fails, the children already added stay on the layer and the caller has to give it up.
  layer->addChild(*field);
  return true;
}

bool QZUIInputLayerCommon::relay(QZUIViewCommon* layer, int requestCode, QZUIControlParam* param, const Events& events,
                                 const char* function) {
  // Checked before the cast, since other requests carry other parameter classes and would be
  // logged as errors.
  if (requestCode != E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT) return true;
  auto* text = QZUIParamCheck::cast<QZUIControlParamTextEvent>(param, function, __FILE__, __LINE__);
  if (text == nullptr) return false;
  switch (text->event) {
    // For the address input, which passes 5 as began, an incoming 0 leaves here as 5.
    case QZUIControlParamTextEvent::kWindowShown:
      logDebug(events.beganLog);
      send(layer, events.began);
      break;
    case QZUIControlParamTextEvent::kWindowHidden:
      logDebug(events.endedLog);
      send(layer, events.ended);
      break;
    case QZUIControlParamTextEvent::kTextChanged:
      // The same object is passed on, so anything else it carries reaches the parent unchanged.
      sendToParent(layer, text);
      break;
    default:
      break;
  }
  return true;
}

void QZUIInputLayerCommon::send(QZUIViewCommon* layer, int event) {
  // Lives only for this call, so a receiver must not keep the pointer.
  QZUIControlParamTextEvent param;
  param.event = event;
  sendToParent(layer, &param);
}

}  // namespace qz_client_ui
