#include "platform/cocos/CCRenderer.h"

#include <algorithm>

#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCQuadCommand.h"
#include "platform/cocos/CCRenderCommand.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

namespace {

bool isQuadCommand(const RenderCommand* command) { return command->getType() == RenderCommand::Type::QUAD_COMMAND; }

}  // namespace

void Renderer::addCommand(RenderCommand* command) {
  if (command != nullptr) _commands.push_back(command);
}

void Renderer::render() {
  _drawing.swap(_commands);
  _commands.clear();
  std::stable_sort(_drawing.begin(), _drawing.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  _quadBatches = 0;
  GL::invalidateStateCache();
  StreamingVertexBuffer::getInstance()->beginFrame();
  for (size_t next = 0; next < _drawing.size();) {
    if (isQuadCommand(_drawing[next])) {
      next = drawQuadRun(_drawing, next);
    } else {
      _drawing[next++]->execute();
    }
  }
  _drawing.clear();
}

size_t Renderer::drawQuadRun(const std::vector<RenderCommand*>& commands, size_t first) {
  auto* head = static_cast<QuadCommand*>(commands[first]);
  _batch.assign(1, head);
  size_t next = first + 1;
  for (; next < commands.size() && isQuadCommand(commands[next]); ++next) {
    auto* command = static_cast<QuadCommand*>(commands[next]);
    if (!head->drawsAlike(*command)) break;
    _batch.push_back(command);
  }
  QuadCommand::drawBatch(_batch.data(), _batch.size(), _vertices);
  ++_quadBatches;
  return next;
}

void Renderer::clean() { _commands.clear(); }

}  // namespace cocos2d
