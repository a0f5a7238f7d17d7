// Layout: a widget that holds other widgets, placed by its bottom-left corner. With clipping
// on, its children show only inside its box (and touches on them count only there).
// Main thread only.
#pragma once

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

 protected:
  Layout() = default;

  bool _clippingEnabled = false;
  ClippingType _clippingType = ClippingType::SCISSOR;
};

}  // namespace ui
}  // namespace cocos2d
