#include "platform/cocos/CCMenuItemImage.h"

namespace cocos2d {

MenuItemImage* MenuItemImage::create() {
  MenuItemImage* item = new MenuItemImage();
  item->init();
  item->autorelease();
  return item;
}

bool MenuItemImage::init() { return initWithNormalSprite(nullptr, nullptr, nullptr, ccMenuCallback()); }

}  // namespace cocos2d
