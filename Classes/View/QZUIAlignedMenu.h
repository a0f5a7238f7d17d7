// QZUIAlignedMenu: a menu that lays out its items in a row or a column by its alignment mode
// (the top menus); only enabled items are placed and take room. Items are known by keys from
// 1 that are never handed out twice. After changing items or their enabled states the caller
// runs update, then alignItems. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "Classes/View/QZUIMenu.h"

namespace qz_client_ui {

class QZUIAlignedMenu : public QZUIMenu {
 public:
  enum Alignment {
    kTopToBottom = 0,
    kBottomToTop = 1,
    kLeftToRight = 2,
    kRightToLeft = 3,
  };

  // Aligned-menu record `tag`, placed in `parentNode`, with its margins, spacing and alignment.
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  // Adds `item` as a child and answers its key; 0 (never a key) for a null item.
  virtual int addItem(cocos2d::MenuItem* item);
  // Removes the item of `key` from the menu; an unknown key does nothing.
  virtual void removeItem(int key);

  // Whether the item of `key` is enabled; false for an unknown key.
  bool isItemEnabled(int key) const;
  // Enables and shows, or disables and hides, the item of `key`.
  void setItemEnabled(int key, bool on);
  // The content size along the alignment: the margins, the enabled items and the spaces
  // between them; 0 without an enabled item.
  void update();
  using cocos2d::Node::update;
  // Places the enabled items by their top-left corners in the alignment's order.
  void alignItems();

 protected:
  explicit QZUIAlignedMenu(QZUIViewCommon* parentView) : QZUIMenu(parentView) {}
  // The margins, spacing and alignment of `record`.
  void setLayout(const QZUIDesignParam::AlignedMenuParam& record);

 private:
  std::vector<cocos2d::MenuItem*> enabledItems() const;

  std::vector<std::pair<int, cocos2d::MenuItem*>> items_;
  int nextKey_ = 1;
  float marginTop_ = 0.0f;
  float marginBottom_ = 0.0f;
  float marginLeft_ = 0.0f;
  float marginRight_ = 0.0f;
  float spacing_ = 0.0f;
  int alignment_ = 4;
};

}  // namespace qz_client_ui
