/*
 * Turns pinch and pan gestures into the zoom and pan offset held in QZViewState. Pinch moves are
 * worked out from the scale and offset saved when earlier gestures ended, so repeated moves do not
 * compound, while pan moves add to the live offset. Both end in clampAndStore, which reads the
 * live zoom, so the zoom has to be stored first.
 */
#include "nodes/QZNodeView.h"

#include <algorithm>

#include "client/QZLogger.h"
#include "nodes/QZViewState.h"

namespace cocos2d {

namespace {

// The vertical limit assumes a 16:9 picture that fills the width.
constexpr float kPictureAspect = 1.7777778f;
// A shrinking pinch that ends below this zoom snaps back to 1.
constexpr float kSnapZoom = 1.05f;

QZLogger* logger() { return QZLogger::getInstance(); }

}  // namespace

QZNodeView::QZNodeView() {
  QZViewState::reset();
  savedOffset_ = QZViewState::getPanOffset();
}

QZNodeView::PinchStep QZNodeView::stepPinch(float savedScale, float factor) {
  float zoom = savedScale * factor;
  if (zoom > QZViewState::kMaxZoom) {
    zoom = QZViewState::kMaxZoom;
    // The factor is cut along with the zoom, so the offsets grow no more than the picture: from
    // scale 2 a factor of 4 asks for 8 and gives zoom 6, factor 3.
    factor = QZViewState::kMaxZoom / savedScale;
  } else if (zoom < QZViewState::kMinZoom) {
    zoom = QZViewState::kMinZoom;
    factor = QZViewState::kMinZoom / savedScale;
  }
  // From scale 2 a factor of 0.52 gives 1.04, which becomes 1. The factor may stay 0.52, because
  // at zoom 1 clampAndStore leaves the offset no room.
  if (factor < 1.0f && zoom < kSnapZoom) zoom = QZViewState::kMinZoom;
  return {zoom, factor};
}

void QZNodeView::pinchBegan(float x, float y) {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::pinchBegan", __LINE__, "pinch began: (%f, %f)", x, y);
  pinchStart_.set(x, y);
}

void QZNodeView::pinchMoved(float factor) {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::pinchMoved", __LINE__, "pinch moved (scale: %f)", factor);
  const PinchStep step = stepPinch(savedScale_, factor);
  QZViewState::setZoom(step.zoom);
  // The point under the start of the pinch stays where it is on screen.
  const Size visible = Director::getInstance()->getVisibleSize();
  const Vec2 centre(static_cast<int>(visible.width) * 0.5f, static_cast<int>(visible.height) * 0.5f);
  // With the start 100 right of the centre, no saved offset and factor 2, the offset becomes -100:
  // the point now lies 200 from the picture centre and so still 100 from the window centre.
  clampAndStore((pinchStart_ - centre - savedOffset_) * (1.0f - step.factor) + savedOffset_);
}

void QZNodeView::pinchEnded() {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::pinchEnded", __LINE__, "pinch ended");
  savedScale_ = QZViewState::getZoom();
  savedOffset_ = QZViewState::getPanOffset();
}

void QZNodeView::panBegan(float x, float y) {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::panBegan", __LINE__, "pan began");
  panLast_.set(x, y);
}

void QZNodeView::panMoved(float x, float y) {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::panMoved", __LINE__, "pan moved from (%f, %f) to (%f, %f)",
                  panLast_.x, panLast_.y, x, y);
  // The picture moves twice as far as the finger.
  const Vec2 point(x, y);
  clampAndStore((point - panLast_) * 2.0f + QZViewState::getPanOffset());
  // The next move is measured from here, as each step is added to the live offset.
  panLast_ = point;
}

void QZNodeView::panEnded() {
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNodeView::panEnded", __LINE__, "pan ended");
  savedOffset_ = QZViewState::getPanOffset();
}

void QZNodeView::setLayoutOffsetY(float offset) {
  Vec2 panOffset = QZViewState::getPanOffset();
  panOffset.y += offset;
  QZViewState::setPanOffset(panOffset);
  savedOffset_ = panOffset;
  verticalBase_ = offset;
}

Rect QZNodeView::getDrawRect() const {
  // At scale 2 in a 1280 by 720 window without offsets this gives origin (-640, -360) and size
  // 2560 by 1440.
  const Size visible = Director::getInstance()->getVisibleSize();
  const float width = savedScale_ * visible.width;
  const float height = width / kPictureAspect;
  return Rect(savedOffset_.x - (savedScale_ - 1.0f) * visible.width * 0.5f,
              visible.height * 0.5f + savedOffset_.y - height * 0.5f, width, height);
}

void QZNodeView::clampAndStore(const Vec2& offset) const {
  // Half of what the zoomed picture exceeds the window by: width 1280 at zoom 2 allows 640
  // sideways and 360 vertically. The zoom is at least 1, so the limit is not negative and
  // std::clamp gets ordered bounds.
  const float limit = (QZViewState::getZoom() - 1.0f) * Director::getInstance()->getVisibleSize().width * 0.5f;
  const float verticalLimit = limit / kPictureAspect;
  QZViewState::setPanOffset(Vec2(std::clamp(offset.x, -limit, limit),
                                 std::clamp(offset.y, verticalBase_ - verticalLimit, verticalBase_ + verticalLimit)));
}

}  // namespace cocos2d
