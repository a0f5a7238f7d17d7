/*
 * Creates text labels from a design record or from the caller's own values. Each route passes a
 * new label and an initialising lambda to QZUI_FINISH_CREATE; the lambda runs init and then lets a
 * QZUISetViewParam setter apply position, font and text. The two creators that take a tag share
 * createFromRecord, which finds the record first.
 */
#include "Classes/View/QZUILabel.h"

#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUILabel* QZUILabel::create(int tag, QZUIViewCommon* parentView) {
  return createFromRecord(tag, parentView, false, "qz_client_ui::QZUILabel::create");
}

QZUILabel* QZUILabel::createWithDimension(int tag, QZUIViewCommon* parentView) {
  return createFromRecord(tag, parentView, true, "qz_client_ui::QZUILabel::createWithDimension");
}

// fixedBox is the one difference between the two public creators, and function carries the
// caller's name so that a logged failure names the creator that was used.
QZUILabel* QZUILabel::createFromRecord(int tag, QZUIViewCommon* parentView, bool fixedBox, const char* function) {
  const QZUIDesignParam::LabelParam* record = QZUIDesignParam::getInstance()->getLabelParam(tag);
  // Checked before the allocation, so there is no label to release on this path, and the lambda
  // below can read the record freely.
  if (record == nullptr) {
    QZUI_LOG_ERROR(function);
    return nullptr;
  }
  auto initialise = [&](QZUILabel* label) {
    label->setTag(tag);
    // The order matters: when init fails, the setter is skipped, so nothing is applied to an
    // uninitialised label.
    if (!label->init() ||
        !QZUISetViewParam::setCocosLabelParam(label, &record->position, &record->font, record->textId)) {
      return false;
    }
    if (fixedBox) label->setDimensions(record->dimensions.width, record->dimensions.height);
    return true;
  };
  return QZUI_FINISH_CREATE(new QZUILabel(parentView), initialise, function);
}

QZUILabel* QZUILabel::createWithParam(const Vec2& position, const FontParam* font, int textId,
                                      QZUIViewCommon* parentView) {
  // Captures the arguments by reference, so the lambda is valid only during this call.
  auto initialise = [&](QZUILabel* label) {
    return label->init() && QZUISetViewParam::setCocosLabelParam(label, &position, font, textId);
  };
  return QZUI_FINISH_CREATE(new QZUILabel(parentView), initialise, "qz_client_ui::QZUILabel::createWithParam");
}

QZUILabel* QZUILabel::createWithPixcelPosition(const Vec2& position, const FontParam* font, const std::string& text,
                                               cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUILabel* label) {
    return label->init() &&
           QZUISetViewParam::setCocosLabelParamWithPixcelPosition(label, &position, font, text, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUILabel(parentView), initialise, "qz_client_ui::QZUILabel::createWithPixcelPosition");
}

QZUILabel* QZUILabel::createWithText(const Vec2& position, const FontParam* font, const std::string& text,
                                     QZUIViewCommon* parentView) {
  auto initialise = [&](QZUILabel* label) {
    return label->init() && QZUISetViewParam::setCocosLabelParam(label, &position, font, text);
  };
  return QZUI_FINISH_CREATE(new QZUILabel(parentView), initialise, "qz_client_ui::QZUILabel::createWithText");
}

QZUILabel* QZUILabel::createWithText(const FontParam* font, const std::string& text, QZUIViewCommon* parentView) {
  // The zero position suits callers that place the label themselves afterwards, as
  // QZUIMenuItemLayer does with its name label.
  return createWithText(Vec2{0.0f, 0.0f}, font, text, parentView);
}

}  // namespace qz_client_ui
