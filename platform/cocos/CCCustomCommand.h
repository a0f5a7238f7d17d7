// CustomCommand: a render command that runs a function of the node's own, which may make any
// GL calls it likes; the renderer puts its cached GL state back to rest afterwards.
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
