/*
 * Narrows a running clip and hands it to GL. push stores the overlap of the new rectangle with the
 * top one, so the top alone is the whole clip and pop brings back the outer one with nothing to
 * recompute. Neither touches GL: a change takes effect when apply runs.
 */
#include "platform/cocos/CCScissorStack.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCGLView.h"

namespace cocos2d {

namespace {

std::vector<Rect>& stack() {
  static std::vector<Rect> rects;
  return rects;
}

// Rectangles that do not meet give a size of 0, never a negative one, which glScissor rejects:
// spans 0..10 and 20..30 give minX 20, maxX 10 and width 0.
Rect intersection(const Rect& a, const Rect& b) {
  float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
  float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
  return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

}  // namespace

Rect ScissorStack::toFrameBuffer(const Rect& worldRect, const GLView* view, float pixelsPerPoint) {
  float scaleX = 1.0f, scaleY = 1.0f;
  Vec2 origin;
  if (view != nullptr) {
    scaleX = view->getScaleX();
    scaleY = view->getScaleY();
    origin = view->getViewPortRect().origin;
  }
  // Edges are rounded, not sizes, so neighbours keep sharing an edge: at 1.5 pixels per point,
  // 0..3 and 3..5 become 0..5 and 5..8.
  auto edge = [pixelsPerPoint](float windowPixels) { return std::round(windowPixels * pixelsPerPoint); };
  float minX = edge(origin.x + worldRect.getMinX() * scaleX), maxX = edge(origin.x + worldRect.getMaxX() * scaleX);
  float minY = edge(origin.y + worldRect.getMinY() * scaleY), maxY = edge(origin.y + worldRect.getMaxY() * scaleY);
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

void ScissorStack::push(const Rect& frameBufferRect) {
  stack().push_back(stack().empty() ? frameBufferRect : intersection(stack().back(), frameBufferRect));
}

void ScissorStack::pop() {
  if (!stack().empty()) stack().pop_back();
}

bool ScissorStack::isActive() { return !stack().empty(); }

Rect ScissorStack::current() { return stack().empty() ? Rect() : stack().back(); }

void ScissorStack::apply() {
  if (stack().empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& rect = stack().back();
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(rect.origin.x), static_cast<GLint>(rect.origin.y), static_cast<GLsizei>(rect.size.width),
            static_cast<GLsizei>(rect.size.height));
}

}  // namespace cocos2d
