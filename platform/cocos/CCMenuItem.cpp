/*
 * Holds the callback and the enabled and selected flags of a pressable item; a press sets and
 * clears the selected flag, and activate runs the callback while the item is enabled.
 */
#include "platform/cocos/CCMenuItem.h"

namespace cocos2d {

MenuItem::MenuItem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

MenuItem* MenuItem::create() { return create(ccMenuCallback()); }

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
  MenuItem* item = new MenuItem();
  item->initWithCallback(callback);
  item->autorelease();
  return item;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
  _callback = callback;
  _enabled = true;
  _selected = false;
  return true;
}

// A centred 80x40 item at (100, 60) gives origin (60, 40).
Rect MenuItem::rect() const {
  return Rect(_position.x - _anchorPointInPoints.x, _position.y - _anchorPointInPoints.y, _contentSize.width,
              _contentSize.height);
}

void MenuItem::activate() {
  if (!_enabled || !_callback) return;
  // The callback may remove this item; keep it until the call returns.
  retain();
  // A copy is called, as the callback may replace _callback through setCallback while it is still
  // running.
  ccMenuCallback callback = _callback;
  callback(this);
  release();
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

}  // namespace cocos2d
