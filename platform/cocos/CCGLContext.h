// GLContext: whether the window's GL context exists, and making it current. The window
// installs itself when its context is ready; Texture2D and GLProgram defer their GL work
// until then and make the context current before they touch GL. Main thread only.
#pragma once

#include <functional>

namespace cocos2d {

class GLContext {
 public:
  // `makeCurrent` makes the window's context current and says whether it could.
  static void install(std::function<bool()> makeCurrent);
  static void uninstall();
  static bool exists();
  // False while no context exists (nothing is changed then).
  static bool makeCurrent();
};

}  // namespace cocos2d
