/*
 * Wraps a secret text field and turns its editing into event codes for the parent view. Requests
 * from the child widgets arrive in notifyQZUI, while the edit box delegate methods send their
 * events directly. Both ways use the helpers of QZUIInputLayerCommon. The field exists only once
 * initWithParam has succeeded, and getText relies on it.
 */
#include "Classes/View/QZUIPasscodeInputLayer.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIInputLayerCommon.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kFrameTag = 10;
constexpr int kEdgeTag = 11;
constexpr int kFieldTag = 12;

}  // namespace

QZUIPasscodeInputLayer* QZUIPasscodeInputLayer::create(cocos2d::Node* screen, QZUIViewCommon* screenView) {
  auto initialise = [&](QZUIPasscodeInputLayer* layer) { return layer->initWithParam(kFrameTag, screen); };
  return QZUI_FINISH_CREATE(new QZUIPasscodeInputLayer(screenView), initialise,
                            "qz_client_ui::QZUIPasscodeInputLayer::create");
}

bool QZUIPasscodeInputLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIPasscodeInputLayer::initWithParam";
  // Fills _edge and _field through the pointers passed, so the field can be set up only after this
  // has succeeded.
  if (!QZUIInputLayerCommon::buildFrame(this, tag, parentNode, kEdgeTag, kFieldTag, &_edge, &_field, kFunction)) {
    return false;
  }
  // A passcode is never shown in the clear.
  _field->setSecret(true);
  return true;
}

// Gives the shared relay this layer's own began and ended codes with the names for its log lines.
bool QZUIPasscodeInputLayer::notifyQZUI(int requestCode, QZUIControlParam* param) {
  return QZUIInputLayerCommon::relay(
      this, requestCode, param,
      {QZUIControlParamTextEvent::kPasscodeEditingBegan, QZUIControlParamTextEvent::kPasscodeEditingEnded,
       "QZUIPasscodeInputLayer::inputBoxEditingDidBegin", "QZUIPasscodeInputLayer::inputBoxEditingDidEnd"},
      "qz_client_ui::QZUIPasscodeInputLayer::notifyQZUI");
}

std::string QZUIPasscodeInputLayer::getText() const { return _field->getText(); }

// Sends two events, the window one before the editing one; a receiver sees them in that order.
void QZUIPasscodeInputLayer::editBoxEditingDidBegin(cocos2d::ui::EditBox*) {
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kWindowShown);
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kPasscodeEditingBegan);
}

// The text argument is not sent on; getText gives the field's content.
void QZUIPasscodeInputLayer::editBoxTextChanged(cocos2d::ui::EditBox*, const std::string&) {
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kTextChanged);
}

void QZUIPasscodeInputLayer::editBoxEditingDidEnd(cocos2d::ui::EditBox*) {
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kPasscodeEditingEnded);
}

// Return sends no event of its own; the end of editing is reported by editBoxEditingDidEnd.
void QZUIPasscodeInputLayer::editBoxReturn(cocos2d::ui::EditBox*) {}

}  // namespace qz_client_ui
