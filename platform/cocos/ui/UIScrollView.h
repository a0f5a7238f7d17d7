// ScrollView: a clipping layout whose children live in an inner container that a drag moves
// when the container is larger than the view along the scroll direction. It stops at the
// edges (no bounce, no inertia) and draws no scroll bar. A drag of more than about ten window
// pixels, on the view or on any widget inside it, takes the touch: the pressed widget then
// ends its press without a click. Main thread only.
#pragma once

#include "platform/cocos/ui/UILayout.h"

namespace cocos2d {
namespace ui {

class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

  static ScrollView* create();

  bool init() override;
  void onExit() override;

  virtual void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }
  Layout* getInnerContainer() const { return _innerContainer; }
  // Never smaller than the view; the content at the view's top edge stays there.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const { return _innerContainer->getContentSize(); }
  // Kept inside the range the content can scroll over.
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const { return _innerContainer->getPosition(); }
  void setContentSize(const Size& contentSize) override;

  // Kept for the caller: scrolling always stops at the edges and no bar is drawn.
  void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
  bool isBounceEnabled() const { return _bounceEnabled; }
  void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
  bool isScrollBarEnabled() const { return _scrollBarEnabled; }

  void jumpToTop();
  void jumpToBottom();
  // Moves the content at an even pace over the time; `attenuated` is accepted for the caller.
  void scrollToTop(float timeInSec, bool attenuated);
  void scrollToBottom(float timeInSec, bool attenuated);
  bool isDragging() const { return _dragging; }

  // Children go into the inner container.
  using Layout::addChild;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

 protected:
  ScrollView() = default;

  // Every widget that claimed a touch reports it, so one press may arrive more than once.
  void handlePress(Touch* touch, Widget* sender);
  void handleMove(Touch* touch, Widget* sender);
  void handleRelease(Touch* touch, Widget* sender, bool ended);
  bool isTrackedTouch(const Touch* touch) const;
  // A press began on `sender` (this view or a widget inside it).
  virtual void onPressStarted(Widget*) {}
  // The press ended; `tap` when it was released over `sender` and not taken as a drag.
  virtual void onPressEnded(Widget*, bool) {}
  bool canScrollVertically() const;
  bool canScrollHorizontally() const;
  // How far the content is scrolled down from its top position.
  float getScrolledFromTop() const;
  float getDragThreshold() const;
  void scrollInnerTo(const Vec2& position, float timeInSec);

  Layout* _innerContainer = nullptr;
  Direction _direction = Direction::VERTICAL;
  bool _bounceEnabled = false;
  bool _scrollBarEnabled = true;
  bool _tracking = false;
  int _trackedTouchId = 0;
  Vec2 _trackedTouchStart;
  bool _dragging = false;
  Vec2 _pressLocation;
  Vec2 _pressInnerPosition;
};

}  // namespace ui
}  // namespace cocos2d
