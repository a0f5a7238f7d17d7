/*
 * Builds a field's resting look from its edit-box record: a menu item with a frame picture and two
 * labels at the same place, one for the placeholder and one for the text. The text label is also
 * the storage, as getText reads the string back from it. Setting the text leaves visibility alone,
 * so updatePlaceholder has to follow each setText to switch between the two labels.
 */
#include "Classes/OSSpecific/Win/QZUIInputLabel.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIInputLabel* QZUIInputLabel::create(int tag, cocos2d::Node* menu, QZUIViewCommon* menuView) {
  auto initialise = [&](QZUIInputLabel* label) { return label->initWithParam(tag, menu); };
  return QZUI_FINISH_CREATE(new QZUIInputLabel(menuView), initialise, "qz_client_ui::QZUIInputLabel::create");
}

bool QZUIInputLabel::initWithParam(int tag, cocos2d::Node* menu) {
  static const char* const kFunction = "qz_client_ui::QZUIInputLabel::initWithParam";
  const QZUIDesignParam::EditBoxParam* record = QZUIDesignParam::getInstance()->getEditBoxParam(tag);
  const QZUIDesignParam::Vec2 origin{0.0f, 0.0f};
  // The field's frame picture behind the texts: the committed text is black.
  if (record == nullptr || !cocos2d::MenuItemImage::init() ||
      !QZUISetViewParam::setCocosMenuItemImageParam(this, &origin, &record->size, record->frameImage,
                                                    record->frameImage, record->frameImage, menu)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  const float width = record->size.width;
  const float height = record->size.height;
  // Half the height with a middle-left anchor centres a label vertically: a field 80 high puts
  // both at (0, 40).
  const QZUIDesignParam::Vec2 middleLeft{0.0f, height / 2.0f};
  _placeholder = QZUILabel::createWithParam(middleLeft, &record->placeholderFont, record->placeholderTextId, this);
  _text = QZUILabel::createWithText(middleLeft, &record->textFont, "", this);
  // Both are tested together before either is used; one missing label makes the whole item fail.
  if (_placeholder == nullptr || _text == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  _placeholder->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
  _placeholder->setPosition(middleLeft.x, middleLeft.y);
  addChild(_placeholder);
  _text->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
  _text->setPosition(middleLeft.x, middleLeft.y);
  // Giving the text label the field's full size makes it cover the frame: 80 high and anchored at
  // y 40, it spans 0 to 80. The alignment set next works within these dimensions.
  _text->setDimensions(width, height);
  _text->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::CENTER);
  // The text starts empty, so only the placeholder is visible until updatePlaceholder finds a
  // string.
  _text->setVisible(false);
  addChild(_text);
  return true;
}

void QZUIInputLabel::setText(const std::string& text) { _text->setString(text); }

// Returns what is displayed, so for a secret field these are the bullets and not the real text.
std::string QZUIInputLabel::getText() const { return _text->getString(); }

void QZUIInputLabel::updatePlaceholder() {
  bool empty = _text->getString().empty();
  _placeholder->setVisible(empty);
  _text->setVisible(!empty);
}

}  // namespace qz_client_ui
