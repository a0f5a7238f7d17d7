/*
 * Loads up to three pictures as sprites and hands them to initWithNormalSprite, which places them
 * in the image slots; one failed load makes the whole creation return null.
 */
#include "platform/cocos/CCMenuItemImage.h"

#include "platform/cocos/CCSprite.h"

namespace cocos2d {

namespace {

// Null for an empty name; `failed` is set when a named picture does not load.
Sprite* spriteOf(const std::string& name, bool* failed) {
  if (name.empty()) return nullptr;
  Sprite* sprite = Sprite::create(name);
  if (sprite == nullptr) *failed = true;
  return sprite;
}

}  // namespace

MenuItemImage* MenuItemImage::create() {
  MenuItemImage* item = new MenuItemImage();
  // Goes through initWithNormalSprite with null images, so the item still becomes enabled.
  item->init();
  item->autorelease();
  return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
  return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
  MenuItemImage* item = new MenuItemImage();
  if (!item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback)) {
    // The item has not been given to the autorelease pool yet, so it is deleted directly here.
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

bool MenuItemImage::init() { return initWithNormalSprite(nullptr, nullptr, nullptr, ccMenuCallback()); }

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
  bool failed = false;
  Sprite* normal = spriteOf(normalImage, &failed);
  Sprite* selected = spriteOf(selectedImage, &failed);
  // All three names are tried even after a failure, so each picture that does not load is
  // attempted and reported, not just the first.
  Sprite* disabled = spriteOf(disabledImage, &failed);
  // The slots are filled only when no load failed; an empty name passes null and does not count as
  // a failure.
  return !failed && initWithNormalSprite(normal, selected, disabled, callback);
}

}  // namespace cocos2d
