/*
 * Keeps one zoom and one pan offset for the whole process, without a lock, and uses them to map a
 * window point into the picture. Only the zoom is limited here; callers bound the pan offset
 * themselves.
 */
#include "nodes/QZViewState.h"

#include <algorithm>

namespace cocos2d {

namespace {

float zoom = QZViewState::kMinZoom;
Vec2 panOffset;

constexpr double kPictureAspect = 16.0 / 9.0;

}  // namespace

float QZViewState::getZoom() { return zoom; }

Vec2 QZViewState::getPanOffset() { return panOffset; }

void QZViewState::reset() {
  zoom = kMinZoom;
  panOffset = Vec2::ZERO;
}

void QZViewState::setZoom(float value) { zoom = std::clamp(value, kMinZoom, kMaxZoom); }

void QZViewState::setPanOffset(const Vec2& offset) { panOffset = offset; }

Rect QZViewState::convertToDrawRect(const Vec2& point) {
  const Size visible = Director::getInstance()->getVisibleSize();
  const int w = static_cast<int>(visible.width);
  const int h = static_cast<int>(visible.height);
  if (w <= 0 || h <= 0) return Rect();
  const float width = static_cast<float>(w);
  const float height = static_cast<float>(h);
  float pictureWidth;
  float pictureHeight;
  float x;
  float y;
  if (static_cast<double>(w) / h > kPictureAspect) {
    // Wider than the picture: it fills the height, with bands left and right.
    pictureHeight = height * zoom;
    pictureWidth = static_cast<float>(pictureHeight * kPictureAspect);
    // In a 2000 by 900 window at zoom 1 without pan the picture is 1600 wide, so x is point.x -
    // 200; a touch in the left band gives a negative x.
    x = width * (zoom - 1) * 0.5f + point.x - panOffset.x - (width * zoom - pictureWidth) * 0.5f;
    y = pictureHeight - ((zoom - 1) * height * 0.5f + point.y - panOffset.y);
  } else {
    // As wide as the picture or narrower: it fills the width, with bands above and below.
    pictureWidth = width * zoom;
    pictureHeight = static_cast<float>(pictureWidth / kPictureAspect);
    x = (zoom - 1) * width * 0.5f + point.x - panOffset.x;
    // In a 1600 by 1200 window at zoom 1 without pan the picture is 900 high, so y is 1050 -
    // point.y: 0 at its top edge, and -50 for point.y 1100, which is raised to 0 below.
    y = height * zoom - ((zoom - 1) * height * 0.5f + point.y - panOffset.y) - (height * zoom - pictureHeight) * 0.5f;
  }
  return Rect(x, std::max(y, 0.0f), pictureWidth, pictureHeight);
}

}  // namespace cocos2d
