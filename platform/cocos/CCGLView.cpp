#include "platform/cocos/CCGLView.h"

#include <algorithm>

#include "platform/cocos/CCLog.h"

namespace cocos2d {

GLContextAttrs GLView::s_glContextAttrs;

GLView::GLView() {}

GLView::~GLView() {}

GLView* GLView::create() {
  GLView* view = new GLView();
  view->autorelease();
  return view;
}

void GLView::end() {}

void GLView::setViewPortInPoints(float, float, float, float) {}

void GLView::setFrameSize(float width, float height) {
  _frameSize.setSize(width, height);
  if (_designResolutionSize.width <= 0.0f || _designResolutionSize.height <= 0.0f) {
    _designResolutionSize = _frameSize;
  }
  updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.0f || height <= 0.0f || policy == ResolutionPolicy::UNKNOWN) {
    log("GLView::setDesignResolutionSize: refused %.1f x %.1f", width, height);
    return;
  }
  _designResolutionSize.setSize(width, height);
  _resolutionPolicy = policy;
  updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
  const Size& design = _designResolutionSize;
  if (_frameSize.width <= 0.0f || _frameSize.height <= 0.0f || design.width <= 0.0f || design.height <= 0.0f) {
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
    return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
  }
  return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
    Size visible = getVisibleSize();
    return Vec2((_designResolutionSize.width - visible.width) / 2.0f,
                (_designResolutionSize.height - visible.height) / 2.0f);
  }
  return Vec2::ZERO;
}

Vec2 GLView::convertToGL(const Vec2& uiPoint) const {
  return Vec2((uiPoint.x - _viewPortRect.origin.x) / _scaleX,
              (_frameSize.height - uiPoint.y - _viewPortRect.origin.y) / _scaleY);
}

Vec2 GLView::convertToUI(const Vec2& glPoint) const {
  return Vec2(glPoint.x * _scaleX + _viewPortRect.origin.x,
              _frameSize.height - (glPoint.y * _scaleY + _viewPortRect.origin.y));
}

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { s_glContextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return s_glContextAttrs; }

}  // namespace cocos2d
