/*
 * Arranges items in a column or row inside the scroll view's inner container and reports presses
 * on them. _items decides the order, and doLayout derives the container size and item positions
 * from it after each change and before each visible draw. A press records the item it hit and
 * selects it; the matching release reports the end only for a tap on that same item.
 */
#include "platform/cocos/ui/UIListView.h"

#include <algorithm>

#include "platform/cocos/CCLog.h"

namespace cocos2d {
namespace ui {

ListView* ListView::create() {
  ListView* list = new ListView();
  if (!list->init()) {
    delete list;
    return nullptr;
  }
  list->autorelease();
  return list;
}

bool ListView::init() {
  if (!ScrollView::init()) return false;
  setDirection(Direction::VERTICAL);
  return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(_items.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
  if (item == nullptr || item->getParent() != nullptr) {
    log("ListView::insertCustomItem: the item is null or already has a parent");
    return;
  }
  // Out-of-range positions go to the nearest end: with three items, 10 becomes 3 and -2 becomes 0.
  index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size()));
  _items.insert(static_cast<size_t>(index), item);
  _innerContainer->addChild(item);
  doLayout();
}

void ListView::removeItem(ssize_t index) {
  Widget* item = getItem(index);
  if (item == nullptr) return;
  item->removeFromParentAndCleanup(true);
  _items.erase(static_cast<size_t>(index));
  // Keeps the selection on the same item. With item 4 selected, removing item 2 makes it 3, and
  // removing item 4 itself makes it -1. The pressed index is dropped altogether, so a release
  // after a removal reports nothing.
  if (_curSelectedIndex == index) _curSelectedIndex = -1;
  if (_curSelectedIndex > index) --_curSelectedIndex;
  _pressedItemIndex = -1;
  doLayout();
}

// On an empty list this asks for index -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

void ListView::removeAllItems() {
  for (Widget* item : _items) item->removeFromParentAndCleanup(true);
  _items.clear();
  _curSelectedIndex = -1;
  _pressedItemIndex = -1;
  doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
  if (index < 0 || index >= static_cast<ssize_t>(_items.size())) return nullptr;
  return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const { return _items.getIndex(item); }

void ListView::setGravity(Gravity gravity) {
  _gravity = gravity;
  doLayout();
}

void ListView::setItemsMargin(float margin) {
  _itemsMargin = margin;
  doLayout();
}

void ListView::setDirection(Direction direction) {
  ScrollView::setDirection(direction);
  doLayout();
}

void ListView::setContentSize(const Size& contentSize) {
  ScrollView::setContentSize(contentSize);
  doLayout();
}

void ListView::doLayout() {
  // Setters can call this before the inner container exists; there is nothing to place then.
  if (_innerContainer == nullptr) return;
  if (_direction == Direction::HORIZONTAL) {
    layoutHorizontally();
  } else {
    layoutVertically();
  }
}

void ListView::layoutVertically() {
  float total = 0.0f;
  for (Widget* item : _items) total += item->getBoundingBox().size.height;
  // Margins lie only between items: heights 40 and 60 with a margin of 10 give 110.
  if (!_items.empty()) total += _itemsMargin * static_cast<float>(_items.size() - 1);
  setInnerContainerSize(Size(_contentSize.width, total));
  float width = getInnerContainerSize().width;
  // Items are placed downwards from the container's top, as y grows upwards. In a container 110
  // high, items of 40 and 60 with a middle anchor and margin 10 get y 90 and 30.
  float top = getInnerContainerSize().height;
  for (Widget* item : _items) {
    Size size = item->getBoundingBox().size;
    Vec2 anchor = item->getAnchorPoint();
    // Left is the default for any gravity not tested below. For an item 50 wide with a middle
    // anchor in a width of 200, left gives x 25, right 175 and centre 100.
    float x = size.width * anchor.x;
    if (_gravity == Gravity::RIGHT) x = width - size.width * (1.0f - anchor.x);
    if (_gravity == Gravity::CENTER_HORIZONTAL) x = width / 2.0f - size.width * (0.5f - anchor.x);
    item->setPosition(x, top - size.height * (1.0f - anchor.y));
    top -= size.height + _itemsMargin;
  }
}

void ListView::layoutHorizontally() {
  float total = 0.0f;
  for (Widget* item : _items) total += item->getBoundingBox().size.width;
  if (!_items.empty()) total += _itemsMargin * static_cast<float>(_items.size() - 1);
  setInnerContainerSize(Size(total, _contentSize.height));
  float height = getInnerContainerSize().height;
  float left = 0.0f;
  for (Widget* item : _items) {
    Size size = item->getBoundingBox().size;
    Vec2 anchor = item->getAnchorPoint();
    // A row centres its items vertically unless the gravity is TOP or BOTTOM.
    float y = height / 2.0f - size.height * (0.5f - anchor.y);
    if (_gravity == Gravity::TOP) y = height - size.height * (1.0f - anchor.y);
    if (_gravity == Gravity::BOTTOM) y = size.height * anchor.y;
    item->setPosition(left + size.width * anchor.x, y);
    left += size.width + _itemsMargin;
  }
}

void ListView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  // Laid out again on each visible visit, which picks up items whose size or scale changed without
  // the list being told.
  doLayout();
  ScrollView::visit(renderer, parentTransform, parentFlags);
}

ssize_t ListView::findItemHolding(const Widget* widget) const {
  for (const Node* node = widget; node != nullptr && node != this; node = node->getParent()) {
    // Climbs from the touched widget to the direct child of the inner container, so a press on a
    // button inside an item counts for that item. A child that was never inserted as an item gives
    // -1, as does a widget outside the container.
    if (node->getParent() != _innerContainer) continue;
    auto found = std::find(_items.begin(), _items.end(), node);
    return found == _items.end() ? -1 : found - _items.begin();
  }
  return -1;
}

void ListView::onPressStarted(Widget* sender) {
  _pressedItemIndex = findItemHolding(sender);
  if (_pressedItemIndex < 0) return;
  // The selection is set before the event, so the listener can read the new index. A press that
  // hits no item leaves the old selection in place.
  _curSelectedIndex = _pressedItemIndex;
  emitSelection(EventType::ON_SELECTED_ITEM_START);
}

void ListView::onPressEnded(Widget* sender, bool tap) {
  ssize_t pressed = _pressedItemIndex;
  // Cleared before the event goes out, since the listener may change the list.
  _pressedItemIndex = -1;
  if (tap && pressed >= 0 && findItemHolding(sender) == pressed) emitSelection(EventType::ON_SELECTED_ITEM_END);
}

void ListView::emitSelection(EventType event) {
  if (!_eventCallback) return;
  // The extra reference and the copied callback let the listener release the list or replace
  // itself during the call.
  retain();
  ccListViewCallback callback = _eventCallback;
  callback(this, event);
  release();
}

}  // namespace ui
}  // namespace cocos2d
