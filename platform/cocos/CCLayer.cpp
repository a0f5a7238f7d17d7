/*
 * Sets up a node as large as the window with do-nothing touch and key callbacks for subclasses to
 * override.
 */
#include "platform/cocos/CCLayer.h"

#include "platform/cocos/CCDirector.h"

namespace cocos2d {

Layer::Layer() {
  // The flag only affects placement; the middle anchor still serves as the pivot for rotation and
  // scaling.
  _ignoreAnchorPointForPosition = true;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Layer* Layer::create() {
  Layer* layer = new Layer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

bool Layer::onTouchBegan(Touch*, Event*) { return true; }

void Layer::onTouchMoved(Touch*, Event*) {}

void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}

void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

}  // namespace cocos2d
