// ListView: a scroll view that lays its items out one after another — top down when vertical,
// left to right when horizontal — separated by the item margin and aligned across by the
// gravity. The layout is redone when items come or go, when the view's size, margin, gravity
// or direction change, and before every draw (items may have changed size). A tap on an item
// reports the item's selection to the list's listener. Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCVector.h"
#include "platform/cocos/ui/UIScrollView.h"

namespace cocos2d {
namespace ui {

class ListView : public ScrollView {
 public:
  enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
  enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
  using ccListViewCallback = std::function<void(Ref*, EventType)>;

  static ListView* create();

  bool init() override;

  void pushBackCustomItem(Widget* item);
  void insertCustomItem(Widget* item, ssize_t index);
  void removeItem(ssize_t index);
  void removeLastItem();
  void removeAllItems();
  // Null outside the range.
  Widget* getItem(ssize_t index) const;
  const Vector<Widget*>& getItems() const { return _items; }
  // -1 when the widget is not an item of this list.
  ssize_t getIndex(Widget* item) const;

  void setGravity(Gravity gravity);
  Gravity getGravity() const { return _gravity; }
  void setItemsMargin(float margin);
  float getItemsMargin() const { return _itemsMargin; }
  void setDirection(Direction direction) override;
  void setContentSize(const Size& contentSize) override;

  void addEventListener(const ccListViewCallback& callback) { _eventCallback = callback; }
  // The item last pressed, -1 before any.
  ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

  // Sizes the inner container to the items and places them.
  void doLayout();

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  ListView() = default;

  void layoutVertically();
  void layoutHorizontally();
  // The item that is `widget` or holds it, or -1.
  ssize_t findItemHolding(const Widget* widget) const;
  void emitSelection(EventType event);
  void onPressStarted(Widget* sender) override;
  void onPressEnded(Widget* sender, bool tap) override;

  Vector<Widget*> _items;
  Gravity _gravity = Gravity::LEFT;
  float _itemsMargin = 0.0f;
  ssize_t _curSelectedIndex = -1;
  // The item the current press began on, -1 when none.
  ssize_t _pressedItemIndex = -1;
  ccListViewCallback _eventCallback;
};

}  // namespace ui
}  // namespace cocos2d
