// Layout: a widget that holds other widgets, placed by its bottom-left corner. With clipping
// on, its children show only inside its box (and touches on them count only there): drawing
// is clipped by a scissor rectangle that render commands set before the children and take
// back after them, intersected with any clipping layout around it.
// Main thread only.
#pragma once

#include "platform/cocos/CCCustomCommand.h"
#include "platform/cocos/ui/UIWidget.h"

namespace cocos2d {
namespace ui {

class Layout : public Widget {
 public:
  enum class ClippingType { STENCIL, SCISSOR };

  static Layout* create();

  bool init() override;

  virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
  bool isClippingEnabled() const { return _clippingEnabled; }
  // Clipping is always done with scissor rectangles; the type is kept for the caller.
  void setClippingType(ClippingType type) { _clippingType = type; }
  ClippingType getClippingType() const { return _clippingType; }

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  Layout() = default;

  // The box under `transform` (this layout's to the world) in frame-buffer pixels.
  Rect getClippingRectInFrameBuffer(const Mat4& transform) const;

  bool _clippingEnabled = false;
  CustomCommand _beginClippingCommand;
  CustomCommand _endClippingCommand;
  ClippingType _clippingType = ClippingType::SCISSOR;
};

}  // namespace ui
}  // namespace cocos2d
