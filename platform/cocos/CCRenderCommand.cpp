/*
 * Records a command's sort order and model-view; the flags are ignored.
 */
#include "platform/cocos/CCRenderCommand.h"

namespace cocos2d {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t) {
  _globalOrder = globalZOrder;
  _modelView = modelViewTransform;
}

}  // namespace cocos2d
