// MenuItem: a node a Menu makes pressable. Selected only while a press on it is held;
// activate calls the callback with the item as sender, if the item is enabled.
// Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCNode.h"

namespace cocos2d {

using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
 public:
  static MenuItem* create();
  static MenuItem* create(const ccMenuCallback& callback);

  bool initWithCallback(const ccMenuCallback& callback);
  // The item's box in its parent's space.
  Rect rect() const;
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const { return _enabled; }
  virtual bool isSelected() const { return _selected; }
  void setCallback(const ccMenuCallback& callback) { _callback = callback; }

 protected:
  MenuItem();

  bool _selected = false;
  bool _enabled = false;
  ccMenuCallback _callback;
};

}  // namespace cocos2d
