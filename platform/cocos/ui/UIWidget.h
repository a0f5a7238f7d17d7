// Widget: the base of the ui controls. A touch-enabled widget claims a touch (through its own
// listener, swallowing unless told otherwise) when it is enabled, it and its ancestors are
// visible, and the point lies inside its box and inside every clipping ancestor; it then tells
// its widget ancestors of the touch, so a scroll view above it can take the touch as a drag,
// which turns the press into a cancelled one. A press released over the widget is a click.
// Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCNode.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Event;
class Touch;

namespace ui {

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  enum class TextureResType { LOCAL, PLIST };
  using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ccWidgetClickCallback = std::function<void(Ref*)>;

  static Widget* create();
  ~Widget() override;

  bool init() override;
  // A widget leaving the scene mid-press tells its ancestors the press is cancelled.
  void onExit() override;

  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  // On by default: a claimed touch reaches no listener of a node drawn below.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return _swallowTouches; }
  // On by default: claimed touches are reported to the widget ancestors.
  void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
  bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  // Pressed look; on while a press is held over the widget.
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return _highlighted; }

  void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
  void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

  // Whether the world point lies inside this widget's box.
  virtual bool hitTest(const Vec2& worldPoint) const;
  // Whether the world point lies inside every clipping ancestor.
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  // Whether the widget would claim a touch at the world point now.
  bool isTouchableAt(const Vec2& worldPoint) const;
  // The nearest ancestor that is a widget, or null.
  Widget* getWidgetParent() const;

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  // A descendant widget reports a touch it claimed; scroll views take drags here.
  virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  // An ancestor took the current press as a drag: it ends without a click.
  void abandonPress();
  bool isPressAbandoned() const { return _pressAbandoned; }

 protected:
  Widget() = default;

  // The press ended over the widget: a click.
  virtual void releaseUpEvent();
  // The press ended elsewhere, was cancelled or was taken as a drag.
  virtual void cancelUpEvent();
  // Called when the highlight changes, for the pressed and normal looks.
  virtual void onPressStateChanged() {}
  void propagateTouchEvent(TouchEventType event, Touch* touch);
  void startPress(Touch* touch);
  void endPress();
  void emitTouchEvent(TouchEventType event);
  bool isVisibleUpTheTree() const;

  bool _enabled = true;
  bool _touchEnabled = false;
  bool _swallowTouches = true;
  bool _propagateTouchEvents = true;
  bool _highlighted = false;
  bool _pressed = false;
  bool _pressAbandoned = false;
  // Held while pressed.
  Touch* _pressTouch = nullptr;
  EventListenerTouchOneByOne* _touchListener = nullptr;
  ccWidgetTouchCallback _touchEventCallback;
  ccWidgetClickCallback _clickEventCallback;
};

}  // namespace ui
}  // namespace cocos2d
