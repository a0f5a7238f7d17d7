// GLProgramState: a program with the uniform values one node draws with. This layer only
// holds it by reference in the nodes' program-state slots; the drawing layer gives it its GL
// side. Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class GLProgram;

class GLProgramState : public Ref {
 public:
  GLProgramState() = default;
};

}  // namespace cocos2d
