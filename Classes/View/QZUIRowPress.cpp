/*
 * Follows a touch on a row from began through moved to ended, with pressed_ as the link between
 * them: began claims the touch, moved can only drop the press, and ended turns a surviving press
 * into a delayed tap. The listener's callbacks hold this object's address, so it must stay alive
 * and in place while the row can receive touches.
 */
#include "Classes/View/QZUIRowPress.h"

#include "platform/cocos/CCCallFunc.h"
#include "platform/cocos/CCDelayTime.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCLayerColor.h"
#include "platform/cocos/CCSequence.h"
#include "platform/cocos/CCTouch.h"

namespace qz_client_ui {

bool QZUIRowPress::attach(cocos2d::LayerColor* row, const cocos2d::Color3B& pressedColour,
                          std::function<void()> onTap) {
  cocos2d::EventListenerTouchOneByOne* listener = cocos2d::EventListenerTouchOneByOne::create();
  if (listener == nullptr) return false;
  row_ = row;
  normalColour_ = row->getColor();
  pressedColour_ = pressedColour;
  onTap_ = std::move(onTap);
  listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) { return began(touch); };
  listener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event*) { moved(touch); };
  listener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event*) { ended(touch); };
  row->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, row);
  return true;
}

cocos2d::Rect QZUIRowPress::worldRect() const {
  // The row's local zero point is its bottom-left corner whatever its anchor. The size is taken
  // unscaled.
  const cocos2d::Vec2 origin = row_->convertToWorldSpace(cocos2d::Vec2::ZERO);
  const cocos2d::Size& size = row_->getContentSize();
  return cocos2d::Rect(origin.x, origin.y, size.width, size.height);
}

bool QZUIRowPress::began(cocos2d::Touch* touch) {
  const cocos2d::Rect rect = worldRect();
  if (!rect.containsPoint(touch->getLocation())) return false;
  // The box is fixed when the touch begins, so moved and ended judge the finger against that place
  // even if the row moves meanwhile.
  touchRect_ = rect;
  pressed_ = true;
  row_->setColor(pressedColour_);
  return true;
}

void QZUIRowPress::moved(cocos2d::Touch* touch) {
  // A dropped press is not taken up again when the finger slides back onto the row.
  if (!pressed_ || touchRect_.containsPoint(touch->getLocation())) return;
  row_->setColor(normalColour_);
  pressed_ = false;
}

void QZUIRowPress::ended(cocos2d::Touch* touch) {
  if (pressed_ && touchRect_.containsPoint(touch->getLocation())) {
    row_->setColor(normalColour_);
    row_->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(kTapDelay), cocos2d::CallFunc::create(onTap_), nullptr));
  }
  pressed_ = false;
}

}  // namespace qz_client_ui
