// GLProgramCache: the engine's own programs by name — textured quads with a tint colour
// (sprites), plain coloured quads (colour layers) and round-ended lines (draw nodes). Made on first request; they live
// for the whole run. Main thread only.
#pragma once

#include <map>
#include <string>

namespace cocos2d {

class GLProgram;

class GLProgramCache {
 public:
  static GLProgramCache* getInstance();

  // Null (logged) for a name it does not know.
  GLProgram* getGLProgram(const std::string& programName);

 private:
  GLProgramCache() = default;

  std::map<std::string, GLProgram*> _programs;
};

}  // namespace cocos2d
