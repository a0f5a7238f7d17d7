/*
 * Places and styles widgets from design values. Each setter first checks its pointers with
 * allGiven and, on a null, logs through refuse and leaves the widget untouched. Rectangles are
 * flipped against the parent's content height, so the parent must have its final size before its
 * children are placed. Labels get their font first and their text second, because fitting measures
 * the text at the font size just applied.
 */
#include "Classes/View/QZUISetViewParam.h"

#include <algorithm>
#include <initializer_list>

#include "Classes/Common/QZUILocalizer.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "cocos2d.h"
#include "platform/cocos/ui/UICheckBox.h"
#include "platform/cocos/ui/UIListView.h"

namespace qz_client_ui {

namespace {

// A rectangle given by its top-left corner, placed by its bottom-left corner.
void placeFromBottomLeft(cocos2d::Node* node, const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                         const cocos2d::Node& parent) {
  node->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_LEFT);
  // The height is subtracted too because the anchor is the lower corner: in a parent 600 high,
  // position.y 100 and height 50 give y 450, so the top edge lies at 500, which is 100 below the
  // parent's top.
  node->setPosition(position.x, parent.getContentSize().height - position.y - size.height);
  node->setContentSize(cocos2d::Size(size.width, size.height));
}

// A rectangle given by its top-left corner, placed by that corner.
void placeFromTopLeft(cocos2d::Node* node, const QZUIDesignParam::Vec2& position, const QZUIDesignParam::Size& size,
                      const cocos2d::Node& parent) {
  node->setAnchorPoint(cocos2d::Vec2::ANCHOR_TOP_LEFT);
  // The anchor is the upper corner, so the height plays no part: parent height 600 and position.y
  // 100 give y 500.
  node->setPosition(position.x, parent.getContentSize().height - position.y);
  node->setContentSize(cocos2d::Size(size.width, size.height));
}

void applyFont(cocos2d::Label* label, const QZUIDesignParam::FontParam& font) {
  label->setSystemFontName(font.fontName);
  label->setSystemFontSize(font.fontSize);
  label->setTextColor(cocos2d::Color4B(font.color.r, font.color.g, font.color.b, font.color.a));
}

void setFittedText(cocos2d::Label* label, const QZUIDesignParam::FontParam& font, const std::string& text) {
  label->setString(text);
  // The text must be set before this, since its width is what gets measured. A maxWidth of zero or
  // less means no limit.
  if (font.maxWidth > 0.0f) QZUISetViewParam::fitLabelWidth(label, font.maxWidth, font.fontSize);
}

// The item's picture of `file`, centred in a box of `size`, or null (logged).
cocos2d::Sprite* centredPicture(const std::string& file, const QZUIDesignParam::Size& size) {
  cocos2d::Sprite* picture = cocos2d::Sprite::create(file);
  if (picture == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISetViewParam::setCocosMenuItemImageParam");
    return nullptr;
  }
  // The picture's own size has to be read before setContentSize replaces it below. A 40 by 40
  // picture in a 60 by 60 box is offset by 10 on both axes; one larger than the box gets a
  // negative offset.
  const cocos2d::Size own = picture->getContentSize();
  picture->setPosition(size.width * 0.5f - own.width * 0.5f, size.height * 0.5f - own.height * 0.5f);
  // A cocos2d-x menu item takes its content size from its normal picture, so giving the picture
  // the box's size keeps the item's touch area at the whole box.
  picture->setContentSize(cocos2d::Size(size.width, size.height));
  return picture;
}

// Pointers to different widget types all convert to const void*, so one check serves every setter.
// It tells that something is null, not which argument.
bool allGiven(std::initializer_list<const void*> arguments) {
  return std::find(arguments.begin(), arguments.end(), nullptr) == arguments.end();
}

// The error line of a call refused for a null argument, at the caller's line.
bool refuse(const char* function, int line) {
  QZUIParamCheck::logError(function, __FILE__, line);
  // The fixed false lets a setter return this call's result directly.
  return false;
}

}  // namespace

bool QZUISetViewParam::setCocosLayerColorParam(cocos2d::LayerColor* layer, const Vec2* position, const Size* size,
                                               const cocos2d::Node* parent) {
  if (!allGiven({layer, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosLayerColorParam", __LINE__);
  placeFromBottomLeft(layer, *position, *size, *parent);
  return true;
}

bool QZUISetViewParam::setCocosMenuParam(cocos2d::Menu* menu, const Vec2* position, const Size* size,
                                         const cocos2d::Node* parent) {
  if (!allGiven({menu, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosMenuParam", __LINE__);
  placeFromBottomLeft(menu, *position, *size, *parent);
  return true;
}

bool QZUISetViewParam::setCocosCheckBoxParam(cocos2d::ui::CheckBox* checkBox, const Vec2* position, const Size* size,
                                             const cocos2d::Node* parent) {
  if (!allGiven({checkBox, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosCheckBoxParam", __LINE__);
  placeFromBottomLeft(checkBox, *position, *size, *parent);
  return true;
}

bool QZUISetViewParam::setCocosListViewParam(cocos2d::ui::ListView* listView, const Vec2* position, const Size* size,
                                             const cocos2d::Node* parent) {
  if (!allGiven({listView, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosListViewParam", __LINE__);
  // Placed as a plain rectangle first; the settings below affect only how the list scrolls and
  // looks.
  placeFromBottomLeft(listView, *position, *size, *parent);
  listView->setItemsMargin(0.0f);
  listView->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
  listView->setScrollBarEnabled(false);
  listView->setBounceEnabled(false);
  listView->setHighlighted(true);
  return true;
}

bool QZUISetViewParam::setCocosSpriteParam(cocos2d::Sprite* sprite, const Vec2* position, const Size* size,
                                           const cocos2d::Node* parent) {
  if (!allGiven({sprite, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosSpriteParam", __LINE__);
  placeFromTopLeft(sprite, *position, *size, *parent);
  return true;
}

bool QZUISetViewParam::setCocosRadioButtonParam(cocos2d::MenuItem* radioButton, const Vec2* position, const Size* size,
                                                const cocos2d::Node* parent) {
  if (!allGiven({radioButton, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosRadioButtonParam", __LINE__);
  placeFromTopLeft(radioButton, *position, *size, *parent);
  return true;
}

// The three pictures are loaded and set one after another, and the item is placed last. When one
// fails to load, the call returns false with the earlier pictures already set and the position not
// yet applied, so the item should not be used after a false result.
bool QZUISetViewParam::setCocosMenuItemImageParam(cocos2d::MenuItemImage* item, const Vec2* position, const Size* size,
                                                  const std::string& normalImage, const std::string& selectedImage,
                                                  const std::string& disabledImage, const cocos2d::Node* parent) {
  if (!allGiven({item, position, size, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosMenuItemImageParam", __LINE__);
  item->setAnchorPoint(cocos2d::Vec2::ANCHOR_TOP_LEFT);
  item->setContentSize(cocos2d::Size(size->width, size->height));
  cocos2d::Sprite* normal = centredPicture(normalImage, *size);
  if (normal == nullptr) return false;
  // centredPicture has already overwritten the sprite's content size with the box's, so the
  // picture's own size comes from its texture.
  const cocos2d::Size own = normal->getTexture()->getContentSize();
  item->setNormalImage(normal);
  cocos2d::Sprite* selected = centredPicture(selectedImage, *size);
  if (selected == nullptr) return false;
  item->setSelectedImage(selected);
  cocos2d::Sprite* disabled = centredPicture(disabledImage, *size);
  if (disabled == nullptr) return false;
  item->setDisabledImage(disabled);
  // Moves the item back by the same offset that centres the normal picture. With position (100,
  // 50), a 60 by 60 box and a 40 by 40 picture, the offset is 10: the box's top-left corner goes
  // to (90, 40) in design terms, and the picture's lands on (100, 50). The other two pictures do
  // not influence this placement, even if their sizes differ.
  item->setPosition(position->x - (size->width * 0.5f - own.width * 0.5f),
                    parent->getContentSize().height - (position->y - (size->height * 0.5f - own.height * 0.5f)));
  return true;
}

bool QZUISetViewParam::setCocosLabelParam(cocos2d::Label* label, const Vec2* position, const FontParam* font,
                                          int textId) {
  // Checked here as well as in the overload below, so a refused call does no text lookup and logs
  // this line.
  if (!allGiven({label, position, font})) return refuse("qz_client_ui::QZUISetViewParam::setCocosLabelParam", __LINE__);
  return setCocosLabelParam(label, position, font, QZUILocalizer::getLocalizedStringById(textId));
}

bool QZUISetViewParam::setCocosLabelParam(cocos2d::Label* label, const Vec2* position, const FontParam* font,
                                          const std::string& text) {
  if (!allGiven({label, position, font})) return refuse("qz_client_ui::QZUISetViewParam::setCocosLabelParam", __LINE__);
  label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
  // No flip against a parent height here: the position is already the label's centre measured from
  // the bottom-left, which is why this setter takes no parent.
  label->setPosition(position->x, position->y);
  applyFont(label, *font);
  label->setHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
  setFittedText(label, *font, text);
  return true;
}

bool QZUISetViewParam::setCocosLabelParamWithPixcelPosition(cocos2d::Label* label, const Vec2* position,
                                                            const FontParam* font, const std::string& text,
                                                            const cocos2d::Node* parent) {
  if (!allGiven({label, position, font, parent}))
    return refuse("qz_client_ui::QZUISetViewParam::setCocosLabelParamWithPixcelPosition", __LINE__);
  label->setAnchorPoint(cocos2d::Vec2::ANCHOR_TOP_LEFT);
  // Unlike setCocosLabelParam, this takes y downwards from the parent's top, so the parent's
  // height is needed.
  label->setPosition(position->x, parent->getContentSize().height - position->y);
  applyFont(label, *font);
  label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
  setFittedText(label, *font, text);
  return true;
}

// Expects the label to hold its text at fontSize already, because the first width is measured
// before any size is set. If each point adds 6 to the width, a text 120 wide at size 20 with
// maxWidth 100 passes 114, 108 and 102 and stops at size 16 with 96. At size 1 the loop ends even
// if the text is still too wide.
void QZUISetViewParam::fitLabelWidth(cocos2d::Label* label, float maxWidth, float fontSize) {
  if (label == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISetViewParam::fitLabelWidth");
    return;
  }
  float size = fontSize;
  float width = label->getContentSize().width;
  while (width > maxWidth && size > 1.0f) {
    // The clamp makes a fractional size end exactly at 1: from 1.5 the next step is 1, not 0.5.
    const float smaller = std::max(size - 1.0f, 1.0f);
    label->setSystemFontSize(smaller);
    const float measured = label->getContentSize().width;
    // A width near zero would otherwise pass as fitting and leave the label blank, so the previous
    // size is put back and the search ends, although the text is then still wider than maxWidth.
    if (measured < 1.0f) {
      label->setSystemFontSize(size);
      return;
    }
    size = smaller;
    width = measured;
  }
}

}  // namespace qz_client_ui
