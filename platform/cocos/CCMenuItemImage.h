// MenuItemImage: a MenuItemSprite whose images are given later through the image setters
// (the file-name factories come with the sprites); image placement and content size as in MenuItemSprite. Main thread
// only.
#pragma once

#include "platform/cocos/CCMenuItemSprite.h"

namespace cocos2d {

class MenuItemImage : public MenuItemSprite {
 public:
  // An enabled item without images or callback.
  static MenuItemImage* create();

  bool init() override;

 protected:
  MenuItemImage() = default;
};

}  // namespace cocos2d
