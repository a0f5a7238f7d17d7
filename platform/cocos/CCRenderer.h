// Renderer: collects the commands the nodes queue while the scene is visited and runs them,
// in visit order within each global z-order (lower first), with the window's context current.
// After every command the cached GL state is put back to rest, since a custom command's
// own GL calls bypass the cache. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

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

 private:
  std::vector<RenderCommand*> _commands;
};

}  // namespace cocos2d
