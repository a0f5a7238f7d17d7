/*
 * Draws a frame's queued commands in two passes over the sorted queue. The first gathers the
 * vertices of every quad batch, so one copy can serve them all; the second draws batches and other
 * commands in queue order. Sorting must come before gathering, since batches refer to queue
 * positions.
 */
#include "platform/cocos/CCRenderer.h"

#include <algorithm>

#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCQuadCommand.h"
#include "platform/cocos/CCRenderCommand.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

namespace {

QuadCommand* asQuadCommand(RenderCommand* command) {
  return command->getType() == RenderCommand::Type::QUAD_COMMAND ? static_cast<QuadCommand*>(command) : nullptr;
}

}  // namespace

void Renderer::addCommand(RenderCommand* command) {
  if (command != nullptr) _commands.push_back(command);
}

void Renderer::render() {
  // Commands added while drawing land in the other list and wait for the next render.
  _drawing.swap(_commands);
  _commands.clear();
  std::stable_sort(_drawing.begin(), _drawing.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  GL::invalidateStateCache();
  StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
  stream->beginFrame();
  gatherQuadBatches();
  const StreamingVertexBuffer::Place quads = stream->copy(_vertices.data(), _vertices.size());
  // The attributes point into the copy until a command of another kind draws.
  bool pointed = false;
  auto batch = _batches.begin();
  for (size_t next = 0; next < _drawing.size();) {
    // Batches are stored in queue order, so a position that does not start the next one holds a
    // command of another kind.
    if (batch == _batches.end() || batch->firstCommand != next) {
      _drawing[next++]->execute();
      pointed = false;
      continue;
    }
    // The head's state serves the whole batch, because each member was compared with the head.
    if (batch->vertexCount > 0 && asQuadCommand(_drawing[next])->applyState()) {
      if (!pointed) stream->vertexAttribPointers(quads);
      pointed = true;
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch->firstVertex), static_cast<GLsizei>(batch->vertexCount));
    }
    next = batch->endCommand;
    ++batch;
  }
  _drawing.clear();
}

void Renderer::gatherQuadBatches() {
  _batches.clear();
  _vertices.clear();
  for (size_t next = 0; next < _drawing.size();) {
    QuadCommand* head = asQuadCommand(_drawing[next]);
    if (head == nullptr) {
      ++next;
      continue;
    }
    // Two alike one-quad commands, a custom one and another quad give batches [0, 2) with 12
    // vertices from 0, and [3, 4) with 6 from 12.
    QuadBatch batch{next, next, _vertices.size(), 0};
    for (QuadCommand* command = head; command != nullptr && head->drawsAlike(*command);) {
      command->appendTriangles(_vertices);
      ++batch.endCommand;
      command = batch.endCommand < _drawing.size() ? asQuadCommand(_drawing[batch.endCommand]) : nullptr;
    }
    batch.vertexCount = _vertices.size() - batch.firstVertex;
    // A batch without vertices draws nothing, but its commands are done.
    _batches.push_back(batch);
    next = batch.endCommand;
  }
}

void Renderer::clean() { _commands.clear(); }

}  // namespace cocos2d
