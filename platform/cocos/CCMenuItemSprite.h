// MenuItemSprite: a menu item drawn by up to three image nodes: the normal one, the selected
// one (shown while pressed; the normal one when there is none) and the disabled one (shown
// while disabled; the normal one when there is none). A set image becomes the item's child
// with anchor (0, 0) and keeps the position it has; setting the normal image sets the item's
// content size to that image's content size. Main thread only.
#pragma once

#include "platform/cocos/CCMenuItem.h"

namespace cocos2d {

class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage = nullptr,
                                const ccMenuCallback& callback = ccMenuCallback());

  bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                            const ccMenuCallback& callback);

  virtual void setNormalImage(Node* image);
  virtual void setSelectedImage(Node* image);
  virtual void setDisabledImage(Node* image);
  Node* getNormalImage() const { return _normalImage; }
  Node* getSelectedImage() const { return _selectedImage; }
  Node* getDisabledImage() const { return _disabledImage; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemSprite() = default;
  // Replaces one image slot: the old image leaves the item, the new one joins it.
  void replaceImage(Node** slot, Node* image);
  virtual void updateImagesVisibility();

  Node* _normalImage = nullptr;
  Node* _selectedImage = nullptr;
  Node* _disabledImage = nullptr;
};

}  // namespace cocos2d
