// Menu: a layer of menu items that takes touches through its own swallowing listener. A touch
// is claimed only while the menu is enabled and visible, all its ancestors are visible, and it
// lands on an enabled, visible item (the topmost one). The item is selected on the press,
// unselected when the touch moves off it (moving onto another item selects that one), and
// activated on a release over it. Main thread only.
#pragma once

#include "platform/cocos/CCLayer.h"
#include "platform/cocos/CCVector.h"

namespace cocos2d {

class MenuItem;

class Menu : public Layer {
 public:
  enum class State { WAITING, TRACKING_TOUCH };

  static Menu* create();
  // The items, ending with nullptr: Menu::create(a, b, nullptr).
  static Menu* create(MenuItem* item, ...);
  static Menu* createWithArray(const Vector<MenuItem*>& items);

  bool init() override;
  bool initWithArray(const Vector<MenuItem*>& items);

  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  State getState() const { return _state; }

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  ~Menu() override;

 protected:
  Menu() = default;
  // The topmost enabled, visible item under the touch, or null.
  MenuItem* getItemForTouch(Touch* touch);
  bool ancestorsVisible() const;
  void selectItem(MenuItem* item);

  bool _enabled = false;
  State _state = State::WAITING;
  // Held while a touch tracks it.
  MenuItem* _selectedItem = nullptr;
};

}  // namespace cocos2d
