// RenderCommand: one piece of drawing a node queues while the scene is visited; the renderer
// runs the queue after the visit. The node owns its command and keeps it alive until the
// frame is drawn. Main thread only.
#pragma once

#include <cstdint>

#include "platform/cocos/CCMat4.h"

namespace cocos2d {

class RenderCommand {
 public:
  enum class Type { CUSTOM_COMMAND, QUAD_COMMAND };

  virtual ~RenderCommand() = default;

  void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);
  // Runs the drawing with the window's context current.
  virtual void execute() = 0;

  // Commands of their own kind draw through execute; the renderer draws runs of quad
  // commands that go together as one batch.
  virtual Type getType() const { return Type::CUSTOM_COMMAND; }
  float getGlobalOrder() const { return _globalOrder; }
  const Mat4& getModelView() const { return _modelView; }

 protected:
  RenderCommand() = default;

  float _globalOrder = 0.0f;
  Mat4 _modelView;
};

}  // namespace cocos2d
