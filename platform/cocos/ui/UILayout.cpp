#include "platform/cocos/ui/UILayout.h"

namespace cocos2d {
namespace ui {

Layout* Layout::create() {
  Layout* layout = new Layout();
  if (!layout->init()) {
    delete layout;
    return nullptr;
  }
  layout->autorelease();
  return layout;
}

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  return true;
}

}  // namespace ui
}  // namespace cocos2d
