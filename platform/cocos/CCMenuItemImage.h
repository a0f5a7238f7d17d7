// MenuItemImage: a MenuItemSprite whose images are sprites made from picture files, or given
// later through the image setters; image placement and content size as in MenuItemSprite.
// Main thread only.
#pragma once

#include <string>

#include "platform/cocos/CCMenuItemSprite.h"

namespace cocos2d {

class MenuItemImage : public MenuItemSprite {
 public:
  // An enabled item without images or callback.
  static MenuItemImage* create();
  // Sprites of the named pictures (through the texture cache); an empty name leaves that image
  // out. Null when a named picture cannot be loaded (logged by the loader).
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const ccMenuCallback& callback = ccMenuCallback());
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, const ccMenuCallback& callback = ccMenuCallback());

  bool init() override;
  bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disabledImage, const ccMenuCallback& callback);

 protected:
  MenuItemImage() = default;
};

}  // namespace cocos2d
