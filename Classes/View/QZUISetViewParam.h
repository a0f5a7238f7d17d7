// QZUISetViewParam: turns design coordinates into engine coordinates and applies fonts,
// pictures and colours to widgets. Rectangles are given by their top-left corner from the
// parent node's top-left (y down), so the parent node's height converts them; labels by their
// centre from the parent's bottom-left. A null argument is refused with an error line.
// Main thread only.
#pragma once

#include <string>

#include "Classes/Common/QZUIDesignParam.h"

namespace cocos2d {
class Label;
class LayerColor;
class Menu;
class MenuItem;
class MenuItemImage;
class Node;
class Sprite;
namespace ui {
class CheckBox;
class ListView;
}  // namespace ui
}  // namespace cocos2d

namespace qz_client_ui {

class QZUISetViewParam {
 public:
  using Vec2 = QZUIDesignParam::Vec2;
  using Size = QZUIDesignParam::Size;
  using FontParam = QZUIDesignParam::FontParam;

  QZUISetViewParam() = delete;

  // Anchor bottom-left; x := position.x; y := parent height - position.y - height; content
  // size := size.
  static bool setCocosLayerColorParam(cocos2d::LayerColor* layer, const Vec2* position, const Size* size,
                                      const cocos2d::Node* parent);
  static bool setCocosMenuParam(cocos2d::Menu* menu, const Vec2* position, const Size* size,
                                const cocos2d::Node* parent);
  static bool setCocosCheckBoxParam(cocos2d::ui::CheckBox* checkBox, const Vec2* position, const Size* size,
                                    const cocos2d::Node* parent);
  // As a layer, then a vertical list without margins, scroll bar or bounce, highlighted.
  static bool setCocosListViewParam(cocos2d::ui::ListView* listView, const Vec2* position, const Size* size,
                                    const cocos2d::Node* parent);
  // Anchor top-left; x := position.x; y := parent height - position.y; content size := size.
  static bool setCocosSpriteParam(cocos2d::Sprite* sprite, const Vec2* position, const Size* size,
                                  const cocos2d::Node* parent);
  static bool setCocosRadioButtonParam(cocos2d::MenuItem* radioButton, const Vec2* position, const Size* size,
                                       const cocos2d::Node* parent);
  // The three pictures centred in the item's box of `size`; the item placed so that the normal
  // picture's top-left corner lands on `position` while the whole box takes touches.
  static bool setCocosMenuItemImageParam(cocos2d::MenuItemImage* item, const Vec2* position, const Size* size,
                                         const std::string& normalImage, const std::string& selectedImage,
                                         const std::string& disabledImage, const cocos2d::Node* parent);
  // Anchor middle at `position`, the font, centred text; the localized text of `textId`, or
  // `text`; shrunk to the font's maxWidth when it has one.
  static bool setCocosLabelParam(cocos2d::Label* label, const Vec2* position, const FontParam* font, int textId);
  static bool setCocosLabelParam(cocos2d::Label* label, const Vec2* position, const FontParam* font,
                                 const std::string& text);
  // Anchor top-left at a rectangle position in `parent`, left-aligned text.
  static bool setCocosLabelParamWithPixcelPosition(cocos2d::Label* label, const Vec2* position, const FontParam* font,
                                                   const std::string& text, const cocos2d::Node* parent);
  // Shrinks the font one point at a time from `fontSize` until the text is at most `maxWidth`
  // wide, never below 1 point; a size at which the text no longer renders (narrower than 1)
  // is not taken: the last size that rendered stays.
  static void fitLabelWidth(cocos2d::Label* label, float maxWidth, float fontSize);
};

}  // namespace qz_client_ui
