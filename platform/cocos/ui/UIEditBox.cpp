/*
 * Builds a sized widget with an optional picture behind its content, and keeps the picture centred
 * whenever the size changes.
 */
#include "platform/cocos/ui/UIEditBox.h"

#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCSprite.h"

namespace cocos2d {
namespace ui {

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType texType) {
  EditBox* box = new EditBox();
  if (!box->initWithSizeAndBackgroundSprite(size, normalImage, texType)) {
    delete box;
    return nullptr;
  }
  box->autorelease();
  return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& normalImage,
                                              TextureResType texType) {
  if (!Widget::init()) return false;
  // An empty name is valid and leaves _background null. A sprite-sheet or unloadable picture fails
  // the whole init, and create then deletes the box.
  if (!normalImage.empty()) {
    if (texType != TextureResType::LOCAL) {
      log("EditBox: pictures from sprite sheets are not supported: %s", normalImage.c_str());
      return false;
    }
    _background = Sprite::create(normalImage);
    if (_background == nullptr) return false;
    Node::addChild(_background, -1);
  }
  // Set after the picture exists, so that this call also centres it.
  setContentSize(size);
  return true;
}

void EditBox::setContentSize(const Size& contentSize) {
  Widget::setContentSize(contentSize);
  if (_background != nullptr) _background->setPosition(contentSize.width / 2.0f, contentSize.height / 2.0f);
}

// Null is stored as empty text, so getText has a string to return.
void EditBox::setText(const char* text) { _text = text != nullptr ? text : ""; }

}  // namespace ui
}  // namespace cocos2d
