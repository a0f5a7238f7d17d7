/*
 * Builds a dialog's background picture from its design record and lays up to two labels over it.
 * Both inits start with initFrame, which places the picture and sets the tag, and then call
 * addLabel for each label they want. The labels become children of the dialog, and the two label
 * pointers only refer to them. A failed step makes the init return false.
 */
#include "Classes/View/QZUIModalDialog.h"

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUILabel.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIModalDialog* QZUIModalDialog::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalDialog* dialog) { return dialog->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModalDialog(parentView), initialise, "qz_client_ui::QZUIModalDialog::create");
}

QZUIModalDialog* QZUIModalDialog::createWithLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                                  const std::string& text2, cocos2d::Node* parentNode,
                                                  QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModalDialog* dialog) {
    return dialog->initWithLabel(tag, labelTag1, text1, labelTag2, text2, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUIModalDialog(parentView), initialise,
                            "qz_client_ui::QZUIModalDialog::createWithLabel");
}

// First step of both inits. `function` is the calling init's name, so a failure is logged under
// the init that was asked for. The null test has to come first, as the rest of the condition reads
// the record.
bool QZUIModalDialog::initFrame(int tag, cocos2d::Node* parentNode, const char* function) {
  const QZUIDesignParam::ModalDialogParam* frame = QZUIDesignParam::getInstance()->getModalDialogParam(tag);
  if (frame == nullptr || !initWithParam(&frame->position, &frame->size, frame->backgroundImage, parentNode)) {
    QZUI_LOG_ERROR(function);
    return false;
  }
  setTag(tag);
  return true;
}

bool QZUIModalDialog::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIModalDialog::initWithParam";
  if (!initFrame(tag, parentNode, kFunction)) return false;
  // No null test is needed here: initFrame has just found the record for the same tag.
  const QZUIDesignParam::ModalDialogParam& frame = *QZUIDesignParam::getInstance()->getModalDialogParam(tag);
  firstLabel_ = addLabel(frame.titleLabelTag, "");
  // The second label is tried only when the first exists, so the one null test below covers a
  // failure of either.
  secondLabel_ = firstLabel_ != nullptr ? addLabel(frame.messageLabelTag, "") : nullptr;
  if (secondLabel_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  return true;
}

bool QZUIModalDialog::initWithLabel(int tag, int labelTag1, const std::string& text1, int labelTag2,
                                    const std::string& text2, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIModalDialog::initWithLabel";
  if (!initFrame(tag, parentNode, kFunction)) return false;
  // A tag of kNoElement leaves the pointer null, so getFirstLabel and getSecondLabel can return
  // null even after a successful init. A failed label is not logged again here, as addLabel has
  // done it.
  if (labelTag1 != QZUIDesignParam::kNoElement) {
    firstLabel_ = addLabel(labelTag1, text1);
    if (firstLabel_ == nullptr) return false;
  }
  if (labelTag2 != QZUIDesignParam::kNoElement) {
    secondLabel_ = addLabel(labelTag2, text2);
    if (secondLabel_ == nullptr) return false;
  }
  return true;
}

QZUILabel* QZUIModalDialog::addLabel(int tag, const std::string& text) {
  QZUILabel* label = QZUILabel::createWithDimension(tag, this);
  if (label == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIModalDialog::addLabel");
    return nullptr;
  }
  if (!text.empty()) {
    // The given text is fitted like the record's own: a formatted or given message must stay
    // inside the label's maximum width too.
    const QZUIDesignParam::FontParam& font = QZUIDesignParam::getInstance()->getLabelParam(tag)->font;
    // The size goes back to the record's before the text changes, so that the fit starts from the
    // design size and not from one fitted to the label's own text. A maximum width of 0 or less
    // means no fitting: the text keeps the design size, however long it is.
    label->setSystemFontSize(font.fontSize);
    label->setString(text);
    if (font.maxWidth > 0.0f) QZUISetViewParam::fitLabelWidth(label, font.maxWidth, font.fontSize);
  }
  addChild(label);
  return label;
}

}  // namespace qz_client_ui
