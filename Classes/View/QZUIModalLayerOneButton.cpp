/*
 * Builds a one-button dialog from a single record, from the bottom up: cover, face, then a menu
 * holding the button. The two inits differ only in the lambda that makes the face, and share build
 * for the rest. A tap goes from the button to the callback held at that moment, with this layer as
 * the argument.
 */
#include "Classes/View/QZUIModalLayerOneButton.h"

#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIModalDialog.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

namespace {

constexpr int kVideoDelayDialog = 111;

}  // namespace

QZUIModalLayerOneButton* QZUIModalLayerOneButton::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayerOneButton* layer) { return layer->initWithParam(kVideoDelayDialog, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModalLayerOneButton(parentView), initialise,
                            "qz_client_ui::QZUIModalLayerOneButton::create");
}

QZUIModalLayerOneButton* QZUIModalLayerOneButton::createWithDialogLabel(int tag, int labelTag1,
                                                                        const std::string& text1, int labelTag2,
                                                                        const std::string& text2,
                                                                        cocos2d::Node* parentNode,
                                                                        QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalLayerOneButton* layer) {
    return layer->initWithDialogLabel(tag, labelTag1, text1, labelTag2, text2, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIModalLayerOneButton(parentView), initialise,
                            "qz_client_ui::QZUIModalLayerOneButton::createWithDialogLabel");
}

bool QZUIModalLayerOneButton::initWithParam(int tag, cocos2d::Node* parentNode) {
  auto makeDialog = [this](int dialogTag) { return QZUIModalDialog::create(dialogTag, this, this); };
  return build(tag, parentNode, makeDialog, "qz_client_ui::QZUIModalLayerOneButton::initWithParam");
}

bool QZUIModalLayerOneButton::initWithDialogLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                                  const std::string& text2, cocos2d::Node* parentNode) {
  // Captures the texts and tags by reference, which holds because build calls the lambda before it
  // returns. It must not be stored for later.
  auto makeDialog = [&](int dialogTag) {
    return QZUIModalDialog::createWithLabel(dialogTag, labelTag1, text1, labelTag2, text2, this, this);
  };
  return build(tag, parentNode, makeDialog, "qz_client_ui::QZUIModalLayerOneButton::initWithDialogLabel");
}

// A template, so that each init can hand over its own lambda type. Both uses are in this file, so
// the definition can stay here and need not be in the header.
template <class MakeDialog>
bool QZUIModalLayerOneButton::build(int tag, cocos2d::Node* parentNode, MakeDialog makeDialog, const char* function) {
  const QZUIDesignParam::ModalLayerOneButtonParam* record =
      QZUIDesignParam::getInstance()->getModalLayerOneButtonParam(tag);
  // This is the base's five-argument overload, which also attaches the touch listener. The
  // two-argument one is overridden by this class and would lead back into build.
  if (record == nullptr || !initWithParam(&record->position, &record->size, record->color, tag, parentNode)) {
    QZUI_LOG_ERROR(function);
    return false;
  }
  setTag(tag);
  dialog_ = makeDialog(record->dialogTag);
  if (dialog_ == nullptr) {
    QZUI_LOG_ERROR(function);
    return false;
  }
  addChild(dialog_);
  menu_ = QZUIMenu::create(record->menuTag, this, this);
  // The button is created inside the menu, so it is tried only when the menu exists; the one null
  // test below then covers both.
  button_ = menu_ != nullptr ? QZUILabelButton::create(record->buttonTag, menu_, menu_) : nullptr;
  if (button_ == nullptr) {
    QZUI_LOG_ERROR(function);
    return false;
  }
  // callback_ is read at the tap and not now, so setCallback may come after creation or replace an
  // earlier callback; with none set, a tap does nothing. The call must stay the last step, because
  // the screen may remove this dialog from inside it.
  button_->setCallback([this](cocos2d::Ref*) {
    if (callback_ != nullptr) callback_->onButtonPressed(this);
  });
  menu_->addChild(button_);
  // Added after the face, so at equal z-order the button is drawn over it.
  addChild(menu_);
  return true;
}

}  // namespace qz_client_ui
