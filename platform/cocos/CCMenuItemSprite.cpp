/*
 * Keeps three image slots and shows at most one image at a time. The setters swap a slot through
 * replaceImage, and each change of image, press or enabled state ends in updateImagesVisibility,
 * which picks the image anew from the flags and slots.
 */
#include "platform/cocos/CCMenuItemSprite.h"

namespace cocos2d {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       const ccMenuCallback& callback) {
  MenuItemSprite* item = new MenuItemSprite();
  item->initWithNormalSprite(normalImage, selectedImage, disabledImage, callback);
  item->autorelease();
  return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          const ccMenuCallback& callback) {
  initWithCallback(callback);
  setNormalImage(normalImage);
  setSelectedImage(selectedImage);
  setDisabledImage(disabledImage);
  if (_normalImage != nullptr) setContentSize(_normalImage->getContentSize());
  return true;
}

void MenuItemSprite::replaceImage(Node** slot, Node* image) {
  // Without this return, setting the image already in the slot would end with that image being
  // removed from the item.
  if (*slot == image) return;
  if (image != nullptr) {
    addChild(image);
    image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  }
  if (*slot != nullptr) removeChild(*slot, true);
  *slot = image;
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(&_normalImage, image);
  // A null image leaves the content size as it was.
  if (image != nullptr) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(&_selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(&_disabledImage, image); }

void MenuItemSprite::selected() {
  // The flag must change first, because the choice of image reads it.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  Node* shown = _normalImage;
  if (!_enabled && _disabledImage != nullptr) shown = _disabledImage;
  // Needs _enabled too, so a disabled item never shows its pressed image, even if _selected is
  // still true; without a disabled image it falls back to the normal one.
  if (_enabled && _selected && _selectedImage != nullptr) shown = _selectedImage;
  for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
    if (image != nullptr) image->setVisible(image == shown);
  }
}

}  // namespace cocos2d
