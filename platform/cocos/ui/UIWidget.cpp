/*
 * Runs the press life cycle of a touchable control: a touch listener, present only while touch is
 * enabled, feeds the four touch handlers. Moves and ends are reported to the widget ancestors
 * before the widget acts on them, because an ancestor may abandon the press during that report. At
 * the end, _highlighted and _pressAbandoned decide between a click and a cancel. The touch is
 * retained in _pressTouch while the press lasts, so a cancel can still be reported when touch is
 * switched off or the widget leaves the scene.
 */
#include "platform/cocos/ui/UIWidget.h"

#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventListenerTouchOneByOne.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCTouch.h"
#include "platform/cocos/ui/UILayout.h"

namespace cocos2d {
namespace ui {

Widget* Widget::create() {
  Widget* widget = new Widget();
  if (!widget->init()) {
    delete widget;
    return nullptr;
  }
  widget->autorelease();
  return widget;
}

Widget::~Widget() {
  // The listener's callbacks hold a bare `this`, so the listener must be removed before the object
  // is gone.
  setTouchEnabled(false);
  CC_SAFE_RELEASE_NULL(_pressTouch);
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

void Widget::setTouchEnabled(bool enabled) {
  // Without this check a second call with true would overwrite the listener pointer and leave the
  // first listener registered.
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
  } else {
    _eventDispatcher->removeEventListener(_touchListener);
    CC_SAFE_RELEASE_NULL(_touchListener);
    if (_pressed) {
      // Reported before endPress(), which releases _pressTouch. The widget's own touch callback is
      // not called on this path.
      propagateTouchEvent(TouchEventType::CANCELED, _pressTouch);
      endPress();
    }
  }
}

void Widget::setSwallowTouches(bool swallow) {
  _swallowTouches = swallow;
  if (_touchListener != nullptr) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
  _enabled = enabled;
  if (!enabled) setHighlighted(false);
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted == _highlighted) return;
  _highlighted = highlighted;
  onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  Rect box(0.0f, 0.0f, _contentSize.width, _contentSize.height);
  return box.containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  // Starts at the parent: the widget's own clipping plays no part.
  for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
    const Layout* layout = dynamic_cast<const Layout*>(ancestor);
    if (layout != nullptr && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
  }
  return true;
}

bool Widget::isVisibleUpTheTree() const {
  for (const Node* node = this; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool Widget::isTouchableAt(const Vec2& worldPoint) const {
  return _enabled && _touchEnabled && isVisibleUpTheTree() && hitTest(worldPoint) &&
         isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
  for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
    Widget* widget = dynamic_cast<Widget*>(ancestor);
    if (widget != nullptr) return widget;
  }
  return nullptr;
}

void Widget::onExit() {
  // Ending the press here makes a later move, end or cancel of the same touch a no-op.
  if (_pressed) {
    propagateTouchEvent(TouchEventType::CANCELED, _pressTouch);
    endPress();
  }
  Node::onExit();
}

void Widget::startPress(Touch* touch) {
  _pressed = true;
  _pressAbandoned = false;
  // The retain comes before the release so that passing the touch already held cannot free it in
  // between.
  touch->retain();
  CC_SAFE_RELEASE(_pressTouch);
  _pressTouch = touch;
  setHighlighted(true);
}

void Widget::endPress() {
  _pressed = false;
  CC_SAFE_RELEASE_NULL(_pressTouch);
  setHighlighted(false);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  // One press at a time: a second finger is not claimed and is left to other listeners.
  if (_pressed || !isTouchableAt(touch->getLocation())) return false;
  startPress(touch);
  propagateTouchEvent(TouchEventType::BEGAN, touch);
  emitTouchEvent(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  if (!_pressed) return;
  propagateTouchEvent(TouchEventType::MOVED, touch);
  Vec2 location = touch->getLocation();
  // Sliding off the widget drops the highlight and sliding back restores it, unless the press was
  // abandoned.
  setHighlighted(!_pressAbandoned && hitTest(location) && isClippingParentContainsPoint(location));
  emitTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  if (!_pressed) return;
  // The listeners may remove this widget; keep it until the press is settled.
  retain();
  propagateTouchEvent(TouchEventType::ENDED, touch);
  // Must be read before endPress(), which clears the highlight.
  bool click = _highlighted && !_pressAbandoned;
  endPress();
  if (click) {
    releaseUpEvent();
  } else {
    cancelUpEvent();
  }
  release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  if (!_pressed) return;
  retain();
  propagateTouchEvent(TouchEventType::CANCELED, touch);
  endPress();
  cancelUpEvent();
  release();
}

void Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {}

void Widget::abandonPress() {
  if (!_pressed) return;
  // _pressed stays on, so moves keep reaching the ancestors and the drag can continue; only the
  // highlight and the click are lost.
  _pressAbandoned = true;
  setHighlighted(false);
}

void Widget::releaseUpEvent() {
  emitTouchEvent(TouchEventType::ENDED);
  if (_clickEventCallback) {
    // A copy is called because the callback may replace or clear the stored one while it runs.
    ccWidgetClickCallback callback = _clickEventCallback;
    callback(this);
  }
}

void Widget::cancelUpEvent() { emitTouchEvent(TouchEventType::CANCELED); }

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
  if (!_propagateTouchEvents) return;
  // Goes all the way up rather than stopping at the nearest widget, so nested scroll views are
  // each told of the touch.
  for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
    Widget* widget = dynamic_cast<Widget*>(ancestor);
    if (widget != nullptr) widget->interceptTouchEvent(event, this, touch);
  }
}

void Widget::emitTouchEvent(TouchEventType event) {
  if (!_touchEventCallback) return;
  retain();
  ccWidgetTouchCallback callback = _touchEventCallback;
  callback(this, event);
  release();
}

}  // namespace ui
}  // namespace cocos2d
