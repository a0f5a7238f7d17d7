// GLProgram: a linked shader program. This layer only holds it by reference in the nodes'
// program slots; compiling, linking and the uniforms belong to the drawing layer.
// Main thread only.
#pragma once

#include "platform/cocos/CCRef.h"

namespace cocos2d {

class GLProgram : public Ref {
 public:
  GLProgram() = default;
};

}  // namespace cocos2d
