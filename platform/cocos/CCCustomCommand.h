// CustomCommand: a render command that runs a function of the node's own. The GL state cache
// (GL::) is kept from one command to the next: a function that changes what the cache holds
// (program, bound textures, active unit, blending, enabled attributes, the scissor) with plain
// GL calls rather than through GL:: puts it back, or invalidates the cache, before it returns.
// Main thread only.
#pragma once

#include <functional>

#include "platform/cocos/CCRenderCommand.h"

namespace cocos2d {

class CustomCommand : public RenderCommand {
 public:
  void init(float globalZOrder) { RenderCommand::init(globalZOrder, Mat4::IDENTITY, 0); }
  void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
  }
  void execute() override;

  std::function<void()> func;
};

}  // namespace cocos2d
