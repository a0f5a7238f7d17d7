/*
 * Computes how the design area maps onto the frame and routes window touches to the event
 * dispatcher. A change of frame size, design size or policy goes through
 * updateDesignResolutionSize, which refreshes the scales and the viewport rectangle that both
 * coordinate conversions read. Touches live in a map by id from begin until end or cancel, so
 * listeners see the same Touch object through a whole gesture.
 */
#include "platform/cocos/CCGLView.h"

#include <algorithm>

#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventTouch.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCTouch.h"

namespace cocos2d {

GLContextAttrs GLView::s_glContextAttrs;

GLView::GLView() {}

GLView::~GLView() {
  // Touches still down at destruction hold the reference they got from new.
  for (auto& down : _touchesDown) down.second->release();
}

GLView* GLView::create() {
  GLView* view = new GLView();
  view->autorelease();
  return view;
}

void GLView::end() {}

void GLView::setViewPortInPoints(float, float, float, float) {}

void GLView::setFrameSize(float width, float height) {
  _frameSize.setSize(width, height);
  // Until a design size is set, the first frame size stands in for it.
  if (_designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) {
    _designResolutionSize = _frameSize;
  }
  updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // A refused call leaves the previous size and policy in force.
  if (width <= 0.0f || height <= 0.0f || policy == ResolutionPolicy::UNKNOWN) {
    log("GLView::setDesignResolutionSize: refused %.1f x %.1f", width, height);
    return;
  }
  _designResolutionSize.setSize(width, height);
  _resolutionPolicy = policy;
  updateDesignResolutionSize();
}

// For a 1200 x 600 frame and a 400 x 300 design the raw scales are 3 and 2. SHOW_ALL takes 2,
// giving an 800 x 600 area at (200, 0); NO_BORDER takes 3, giving 1200 x 900 at (0, -150); other
// policies keep both scales and fill the frame.
void GLView::updateDesignResolutionSize() {
  const Size& design = _designResolutionSize;
  if (_frameSize.width <= 0.0f || _frameSize.height <= 0.0f || design.width <= 0.0f || design.height <= 0.0f) {
    // Scales of 1 keep the conversions from dividing by zero while a size is still empty.
    _scaleX = _scaleY = 1.0f;
    _viewPortRect = Rect(0.0f, 0.0f, design.width, design.height);
    return;
  }
  _scaleX = _frameSize.width / design.width;
  _scaleY = _frameSize.height / design.height;
  if (_resolutionPolicy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
  float width = design.width * _scaleX, height = design.height * _scaleY;
  _viewPortRect = Rect((_frameSize.width - width) / 2.0f, (_frameSize.height - height) / 2.0f, width, height);
}

Size GLView::getVisibleSize() const {
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
    // With the 1200 x 600 frame and scale 3, 400 x 200 design points are visible.
    return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
  }
  return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
    Size visible = getVisibleSize();
    // Half of the cropped part lies below the visible area: (300 - 200) / 2 = 50 points in that
    // example.
    return Vec2((_designResolutionSize.width - visible.width) / 2.0f,
                (_designResolutionSize.height - visible.height) / 2.0f);
  }
  return Vec2::ZERO;
}

Vec2 GLView::convertToGL(const Vec2& uiPoint) const {
  // The y axis is flipped in frame pixels first, because the viewport origin is measured from the
  // bottom. With SHOW_ALL above, the frame point (200, 600) becomes the design origin (0, 0).
  return Vec2((uiPoint.x - _viewPortRect.origin.x) / _scaleX,
              (_frameSize.height - uiPoint.y - _viewPortRect.origin.y) / _scaleY);
}

Vec2 GLView::convertToUI(const Vec2& glPoint) const {
  return Vec2(glPoint.x * _scaleX + _viewPortRect.origin.x,
              _frameSize.height - (glPoint.y * _scaleY + _viewPortRect.origin.y));
}

void GLView::handleTouches(EventTouch::EventCode phase, int num, const intptr_t ids[], const float xs[],
                           const float ys[]) {
  std::vector<Touch*> touches;
  std::vector<intptr_t> touchIds;
  for (int i = 0; i < num; ++i) {
    auto down = _touchesDown.find(ids[i]);
    // A begin for an id already down falls to the branch below and is skipped, so the Touch in the
    // map is not replaced and leaked.
    if (phase == EventTouch::EventCode::BEGAN && down == _touchesDown.end()) {
      down = _touchesDown.emplace(ids[i], new Touch()).first;
    } else if (phase == EventTouch::EventCode::BEGAN || down == _touchesDown.end()) {
      continue;
    }
    down->second->setTouchInfo(static_cast<int>(ids[i]), xs[i], ys[i]);
    touches.push_back(down->second);
    touchIds.push_back(ids[i]);
  }
  // When no id passed the filter, no event is sent.
  if (touches.empty()) return;
  EventTouch event;
  event.setEventCode(phase);
  event.setTouches(touches);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
  if (phase != EventTouch::EventCode::ENDED && phase != EventTouch::EventCode::CANCELLED) return;
  // The map's reference is dropped only after dispatch, so the touches stay valid while listeners
  // handle the end or cancel.
  for (size_t i = 0; i < touches.size(); ++i) {
    _touchesDown.erase(touchIds[i]);
    touches[i]->release();
  }
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouches(EventTouch::EventCode::BEGAN, num, ids, xs, ys);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouches(EventTouch::EventCode::MOVED, num, ids, xs, ys);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouches(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
  handleTouches(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { s_glContextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return s_glContextAttrs; }

}  // namespace cocos2d
