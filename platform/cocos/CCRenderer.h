// Renderer: collects the commands the nodes queue while the scene is visited and runs them,
// in visit order within each global z-order (lower first), with the window's context current.
// A run of consecutive quad commands that draw alike is drawn as one batch, and the vertices
// of all the frame's batches go up to GL in one copy. The GL state cache is put to rest once
// at the start of a frame and kept from one command to the next (see CustomCommand for what
// a command owes it). Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class RenderCommand;

class Renderer {
 public:
  // The command must stay alive until render or clean.
  void addCommand(RenderCommand* command);
  // Runs the queued commands and empties the queue.
  void render();
  // Drops the queued commands without running them.
  void clean();
  size_t getCommandCount() const { return _commands.size(); }
  // The batches the last render drew its quad commands in.
  size_t getQuadBatchCount() const { return _batches.size(); }

 private:
  // Quad commands [firstCommand, endCommand) of the sorted queue, drawn as vertices
  // [firstVertex, firstVertex + vertexCount) of the frame's copy.
  struct QuadBatch {
    size_t firstCommand, endCommand;
    size_t firstVertex, vertexCount;
  };

  // Splits the sorted queue's quad commands into batches and gathers their vertices.
  void gatherQuadBatches();

  std::vector<RenderCommand*> _commands;
  // Reused from frame to frame, so a frame allocates nothing here.
  std::vector<RenderCommand*> _drawing;
  std::vector<QuadBatch> _batches;
  std::vector<V2F_C4F_T2F> _vertices;
};

}  // namespace cocos2d
