/*
 * Brackets the drawing of its children with two render commands, one that pushes a scissor
 * rectangle and one that pops it. The rectangle is worked out during the visit, while the scissor
 * stack changes only when the renderer runs the commands.
 */
#include "platform/cocos/ui/UILayout.h"

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLViewImpl.h"
#include "platform/cocos/CCRenderer.h"
#include "platform/cocos/CCScissorStack.h"

namespace cocos2d {
namespace ui {

Layout* Layout::create() {
  Layout* layout = new Layout();
  if (!layout->init()) {
    delete layout;
    return nullptr;
  }
  layout->autorelease();
  return layout;
}

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  return true;
}

Rect Layout::getClippingRectInFrameBuffer(const Mat4& transform) const {
  Rect world = RectApplyTransform(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height), transform);
  GLView* view = Director::getInstance()->getOpenGLView();
  auto* window = dynamic_cast<GLViewImpl*>(view);
  // Without a GLViewImpl window, one point counts as one pixel.
  float pixelsPerPoint = window != nullptr ? static_cast<float>(window->getScaleFactor()) : 1.0f;
  return ScissorStack::toFrameBuffer(world, view, pixelsPerPoint);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible || !_clippingEnabled || renderer == nullptr) {
    Widget::visit(renderer, parentTransform, parentFlags);
    return;
  }
  Rect clip = getClippingRectInFrameBuffer(parentTransform * getNodeToParentTransform());
  // The renderer is given the addresses of these commands, which is why they are members and not
  // locals.
  _beginClippingCommand.init(_globalZOrder);
  // The rectangle is captured by value because the function runs after this visit's local is gone.
  _beginClippingCommand.func = [clip] {
    ScissorStack::push(clip);
    ScissorStack::apply();
  };
  renderer->addCommand(&_beginClippingCommand);
  Widget::visit(renderer, parentTransform, parentFlags);
  _endClippingCommand.init(_globalZOrder);
  _endClippingCommand.func = [] {
    ScissorStack::pop();
    ScissorStack::apply();
  };
  renderer->addCommand(&_endClippingCommand);
}

}  // namespace ui
}  // namespace cocos2d
