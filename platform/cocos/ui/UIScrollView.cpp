/*
 * Moves an inner container behind a fixed view by turning drags and scroll requests into container
 * positions. Touches arrive from the view's own handlers or from descendant widgets through
 * interceptTouchEvent(), and both routes meet in handlePress(), handleMove() and handleRelease(),
 * which follow one tracked touch. Once a drag passes the threshold, the pressed widget's press is
 * abandoned and the container follows the finger. Drags, resizes and jumps place the container
 * through setInnerContainerPosition(), which clamps to the edges; timed scrolls run as a tagged
 * action on the container instead.
 */
#include "platform/cocos/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"
#include "platform/cocos/CCMoveTo.h"
#include "platform/cocos/CCTouch.h"

namespace cocos2d {
namespace ui {

namespace {

const int kScrollActionTag = 0x5C011;
const float kDragThresholdPixels = 10.0f;

}  // namespace

ScrollView* ScrollView::create() {
  ScrollView* view = new ScrollView();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool ScrollView::init() {
  if (!Layout::init()) return false;
  _innerContainer = Layout::create();
  if (_innerContainer == nullptr) return false;
  // Node::addChild is named outright because this class's own overloads forward to the container,
  // which would then be added to itself.
  Node::addChild(_innerContainer, 1);
  setClippingEnabled(true);
  setTouchEnabled(true);
  return true;
}

void ScrollView::onExit() {
  _tracking = false;
  _dragging = false;
  Layout::onExit();
}

void ScrollView::addChild(Node* child, int localZOrder) { _innerContainer->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  _innerContainer->addChild(child, localZOrder, name);
}

float ScrollView::getScrolledFromTop() const {
  // Y grows upwards, so the top position is negative: with a view 100 high and content 300 high it
  // is -200, giving -200 + 300 - 100 = 0. A container at -150 is scrolled down by 50.
  return _innerContainer->getPositionY() + getInnerContainerSize().height - _contentSize.height;
}

void ScrollView::setContentSize(const Size& contentSize) {
  if (_innerContainer == nullptr) {
    Layout::setContentSize(contentSize);
    return;
  }
  // Read before the resize because the formula uses both heights. Growing the view from 100 to 150
  // over 300 of content scrolled by 50 moves the container from -150 to 150 - 300 + 50 = -100.
  float scrolled = getScrolledFromTop();
  Layout::setContentSize(contentSize);
  Size inner = getInnerContainerSize();
  _innerContainer->setContentSize(
      Size(std::max(inner.width, contentSize.width), std::max(inner.height, contentSize.height)));
  setInnerContainerPosition(
      Vec2(_innerContainer->getPositionX(), _contentSize.height - getInnerContainerSize().height + scrolled));
}

void ScrollView::setInnerContainerSize(const Size& size) {
  float scrolled = getScrolledFromTop();
  _innerContainer->setContentSize(
      Size(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height)));
  setInnerContainerPosition(
      Vec2(_innerContainer->getPositionX(), _contentSize.height - getInnerContainerSize().height + scrolled));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  const Size& inner = getInnerContainerSize();
  // Content no larger than the view gives a minimum of 0, which pins that axis and keeps the lower
  // bound of std::clamp from exceeding the upper one.
  float minX = std::min(0.0f, _contentSize.width - inner.width);
  float minY = std::min(0.0f, _contentSize.height - inner.height);
  _innerContainer->setPosition(std::clamp(position.x, minX, 0.0f), std::clamp(position.y, minY, 0.0f));
}

void ScrollView::scrollInnerTo(const Vec2& position, float timeInSec) {
  _innerContainer->stopActionByTag(kScrollActionTag);
  if (timeInSec <= 0.0f) {
    setInnerContainerPosition(position);
    return;
  }
  // The action does not pass through the clamp, so the target must already lie in range, as the
  // edges given by scrollToTop() and scrollToBottom() do.
  Action* move = MoveTo::create(timeInSec, position);
  move->setTag(kScrollActionTag);
  _innerContainer->runAction(move);
}

void ScrollView::jumpToTop() { scrollToTop(0.0f, false); }

void ScrollView::jumpToBottom() { scrollToBottom(0.0f, false); }

void ScrollView::scrollToTop(float timeInSec, bool) {
  scrollInnerTo(Vec2(_innerContainer->getPositionX(), _contentSize.height - getInnerContainerSize().height), timeInSec);
}

void ScrollView::scrollToBottom(float timeInSec, bool) {
  scrollInnerTo(Vec2(_innerContainer->getPositionX(), 0.0f), timeInSec);
}

bool ScrollView::canScrollVertically() const {
  return (_direction == Direction::VERTICAL || _direction == Direction::BOTH) &&
         getInnerContainerSize().height > _contentSize.height;
}

bool ScrollView::canScrollHorizontally() const {
  return (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) &&
         getInnerContainerSize().width > _contentSize.width;
}

float ScrollView::getDragThreshold() const {
  GLView* view = Director::getInstance()->getOpenGLView();
  float scale = view != nullptr ? view->getScaleY() : 1.0f;
  // With a view scale of 2 the threshold is 5 units; a missing view or a scale not above zero
  // counts as 1.
  return kDragThresholdPixels / (scale > 0.0f ? scale : 1.0f);
}

bool ScrollView::isTrackedTouch(const Touch* touch) const { return _tracking && touch->getId() == _trackedTouchId; }

void ScrollView::handlePress(Touch* touch, Widget* sender) {
  // A touch whose end was never reported (its widget went away) gives way to a new press.
  if (isTrackedTouch(touch) && touch->getStartLocationInView() == _trackedTouchStart) return;
  _tracking = true;
  _dragging = false;
  _trackedTouchId = touch->getId();
  _trackedTouchStart = touch->getStartLocationInView();
  _pressLocation = convertToNodeSpace(touch->getLocation());
  // A timed scroll still running would carry the container away from the start position recorded
  // next.
  _innerContainer->stopActionByTag(kScrollActionTag);
  _pressInnerPosition = _innerContainer->getPosition();
  onPressStarted(sender);
}

void ScrollView::handleMove(Touch* touch, Widget* sender) {
  if (!isTrackedTouch(touch)) return;
  // Measured from the press point, not from the last move, so overshoot past an edge does not add
  // up. Blocked axes are zeroed before the threshold test: 30 sideways and 6 down counts as 6 when
  // only vertical scrolling is possible.
  Vec2 delta = convertToNodeSpace(touch->getLocation()) - _pressLocation;
  if (!canScrollHorizontally()) delta.x = 0.0f;
  if (!canScrollVertically()) delta.y = 0.0f;
  if (!_dragging && std::hypot(delta.x, delta.y) <= getDragThreshold()) return;
  _dragging = true;
  sender->abandonPress();
  setInnerContainerPosition(_pressInnerPosition + delta);
}

void ScrollView::handleRelease(Touch* touch, Widget* sender, bool ended) {
  if (!isTrackedTouch(touch)) return;
  // A descendant reports ENDED before endPress() clears its highlight, so the highlight still
  // tells whether the finger is over it.
  bool tap = ended && !_dragging && sender->isHighlighted() && !sender->isPressAbandoned();
  _tracking = false;
  _dragging = false;
  onPressEnded(sender, tap);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  if (!Layout::onTouchBegan(touch, event)) return false;
  handlePress(touch, this);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  // Runs first so that the base handler finds the press already abandoned if this move became a
  // drag.
  if (_pressed) handleMove(touch, this);
  Layout::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  // Listeners run by the base handler may remove this view, and handleRelease() still needs it
  // afterwards.
  retain();
  Layout::onTouchEnded(touch, event);
  handleRelease(touch, this, true);
  release();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  retain();
  Layout::onTouchCancelled(touch, event);
  handleRelease(touch, this, false);
  release();
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  if (!_enabled || !_touchEnabled) return;
  switch (event) {
    case TouchEventType::BEGAN:
      if (hitTest(touch->getLocation())) handlePress(touch, sender);
      break;
    case TouchEventType::MOVED:
      handleMove(touch, sender);
      break;
    case TouchEventType::ENDED:
      handleRelease(touch, sender, true);
      break;
    case TouchEventType::CANCELED:
      handleRelease(touch, sender, false);
      break;
  }
}

}  // namespace ui
}  // namespace cocos2d
