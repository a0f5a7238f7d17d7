#include "platform/cocos/CCRenderer.h"

#include <algorithm>

#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCRenderCommand.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

void Renderer::addCommand(RenderCommand* command) {
  if (command != nullptr) _commands.push_back(command);
}

void Renderer::render() {
  std::vector<RenderCommand*> commands;
  commands.swap(_commands);
  std::stable_sort(commands.begin(), commands.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  GL::invalidateStateCache();
  StreamingVertexBuffer::getInstance()->beginFrame();
  for (RenderCommand* command : commands) {
    command->execute();
    GL::invalidateStateCache();
  }
}

void Renderer::clean() { _commands.clear(); }

}  // namespace cocos2d
