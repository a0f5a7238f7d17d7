/*
 * Puts together the address field, its edge picture and a clear button, and turns what happens in
 * them into text events for the parent view. The field's own events arrive at notifyQZUI and are
 * translated by the shared relay; the clear button and the edit box callbacks send theirs directly
 * to the parent. The text itself is kept by the field, so getText and setText need a successful
 * initWithParam first.
 */
#include "Classes/View/QZUIIPInputLayer.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIInputLayerCommon.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kFrameTag = 4;
constexpr int kEdgeTag = 6;
constexpr int kFieldTag = 7;
constexpr int kClearButtonTag = 8;
constexpr int kClearMenuTag = 9;

}  // namespace

QZUIIPInputLayer* QZUIIPInputLayer::create(cocos2d::Node* screen, QZUIViewCommon* screenView) {
  auto initialise = [&](QZUIIPInputLayer* layer) { return layer->initWithParam(kFrameTag, screen); };
  return QZUI_FINISH_CREATE(new QZUIIPInputLayer(screenView), initialise, "qz_client_ui::QZUIIPInputLayer::create");
}

bool QZUIIPInputLayer::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIIPInputLayer::initWithParam";
  // Fills in _edge and _field, and logs its own failures, so nothing is logged again here.
  if (!QZUIInputLayerCommon::buildFrame(this, tag, parentNode, kEdgeTag, kFieldTag, &_edge, &_field, kFunction)) {
    return false;
  }
  _clearMenu = QZUIMenu::create(kClearMenuTag, this, this);
  if (_clearMenu == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_clearMenu);
  _clearButton = QZUIMenuItemImage::create(kClearButtonTag, _clearMenu, _clearMenu);
  if (_clearButton == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // The button reports through this callback, not through notifyQZUI.
  _clearButton->setCallback([this](cocos2d::Ref* sender) { onClear(sender); });
  _clearMenu->addChild(_clearButton);
  return true;
}

bool QZUIIPInputLayer::notifyQZUI(int requestCode, QZUIControlParam* param) {
  // The two nulls are the debug texts: address editing is passed on without a log line.
  return QZUIInputLayerCommon::relay(this, requestCode, param,
                                     {QZUIControlParamTextEvent::kAddressEditingBegan,
                                      QZUIControlParamTextEvent::kAddressEditingEnded, nullptr, nullptr},
                                     "qz_client_ui::QZUIIPInputLayer::notifyQZUI");
}

std::string QZUIIPInputLayer::getText() const { return _field->getText(); }

void QZUIIPInputLayer::setText(const std::string& text) { _field->setText(text); }

void QZUIIPInputLayer::onClear(cocos2d::Ref*) {
  // Emptied before the event goes out, so a parent that reads the text on hearing of the clear
  // finds it empty.
  setText("");
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kAddressCleared);
}

void QZUIIPInputLayer::editBoxEditingDidBegin(cocos2d::ui::EditBox*) {
  // send goes to the parent view and skips the translation in notifyQZUI, so the parent gets both
  // events, in this order.
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kWindowShown);
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kAddressEditingBegan);
}

void QZUIIPInputLayer::editBoxTextChanged(cocos2d::ui::EditBox*, const std::string&) {
  QZUIInputLayerCommon::send(this, QZUIControlParamTextEvent::kTextChanged);
}

void QZUIIPInputLayer::editBoxEditingDidEnd(cocos2d::ui::EditBox* editBox) {
  _editBox = editBox;
  // The engine's widget commits its text after this call.
  scheduleOnce(
      [this](float) {
        // Reading the widget here, on a later scheduler pass, and not in the callback itself is
        // what picks up the committed text.
        if (_editBox != nullptr) setText(_editBox->getText());
      },
      0.0f, "commitEditBoxText");
}

// Nothing to do, but the delegate interface declares it pure virtual.
void QZUIIPInputLayer::editBoxReturn(cocos2d::ui::EditBox*) {}

}  // namespace qz_client_ui
