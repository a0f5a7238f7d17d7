/*
 * Turns one touch at a time into selection and activation of menu items. The listener set up in
 * initWithArray forwards to the four touch callbacks, which move _state between waiting and
 * tracking. While tracking, selectItem is the one place that changes the selection and retains the
 * selected item; onTouchEnded takes that reference over before activating the item.
 */
#include "platform/cocos/CCMenu.h"

#include <cstdarg>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCMenuItem.h"
#include "platform/cocos/CCTouch.h"

namespace cocos2d {

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::create(MenuItem* item, ...) {
  Vector<MenuItem*> items;
  va_list rest;
  va_start(rest, item);
  // The arguments carry no count, so only the closing nullptr stops the loop; a null first item
  // gives an empty menu.
  for (MenuItem* next = item; next != nullptr; next = va_arg(rest, MenuItem*)) items.pushBack(next);
  va_end(rest);
  return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
  Menu* menu = new Menu();
  if (!menu->initWithArray(items)) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  _enabled = true;
  _state = State::WAITING;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setPosition(Director::getInstance()->getWinSize().width / 2, Director::getInstance()->getWinSize().height / 2);
  for (MenuItem* item : items) addChild(item);

  // Each call adds another listener, so this must run once per menu. The lambdas capture this
  // without owning it, so the listener must not outlive the menu.
  EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
  listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
  listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
  _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

bool Menu::ancestorsVisible() const {
  // Starts at the parent; onTouchBegan checks the menu's own visibility.
  for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
    if (!ancestor->isVisible()) return false;
  }
  return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
  Vec2 location = touch->getLocation();
  // Sorting puts the children in drawing order, so the backward walk meets the topmost item first.
  sortAllChildren();
  for (auto it = _children.data().rbegin(); it != _children.data().rend(); ++it) {
    MenuItem* item = dynamic_cast<MenuItem*>(*it);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
    Rect area(0.0f, 0.0f, item->getContentSize().width, item->getContentSize().height);
    // Tested in the item's own space, so moved, scaled or rotated items are hit where they appear.
    if (area.containsPoint(item->convertToNodeSpace(location))) return item;
  }
  return nullptr;
}

void Menu::selectItem(MenuItem* item) {
  // Keeps selected() from running again on every move within the same item.
  if (item == _selectedItem) return;
  if (item != nullptr) item->retain();
  if (_selectedItem != nullptr) {
    _selectedItem->unselected();
    _selectedItem->release();
  }
  _selectedItem = item;
  if (_selectedItem != nullptr) _selectedItem->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // The state check refuses a second finger while the first is tracked.
  if (_state != State::WAITING || !_visible || !_enabled || !ancestorsVisible()) return false;
  MenuItem* item = getItemForTouch(touch);
  if (item == nullptr) return false;
  _state = State::TRACKING_TOUCH;
  selectItem(item);
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  // Off all items this selects null but keeps tracking, so sliding back onto an item selects it
  // again.
  if (_state == State::TRACKING_TOUCH) selectItem(getItemForTouch(touch));
}

void Menu::onTouchEnded(Touch*, Event*) {
  if (_state != State::TRACKING_TOUCH) return;
  // Reset before the callback runs, so the menu is ready for a new touch even during it.
  _state = State::WAITING;
  // Takes over the reference held by _selectedItem, which the release below gives up. The field is
  // cleared before the callback so that selectItem cannot release the item a second time.
  MenuItem* item = _selectedItem;
  if (item == nullptr) return;
  // The callback may remove this menu and its item: hold both until it returns.
  _selectedItem = nullptr;
  retain();
  item->unselected();
  // An item taken out of the menu during the touch is unselected but not activated.
  if (item->getParent() == this) item->activate();
  item->release();
  release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
  if (_state != State::TRACKING_TOUCH) return;
  _state = State::WAITING;
  selectItem(nullptr);
}

// Releases the item still held if the menu goes away in the middle of a touch.
Menu::~Menu() { selectItem(nullptr); }

}  // namespace cocos2d
