// BlendFunc: the source and destination factors a node blends with. Value type; any thread.
#pragma once

#include "platform/cocos/CCGL.h"

namespace cocos2d {

struct BlendFunc {
  GLenum src;
  GLenum dst;

  bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
  bool operator!=(const BlendFunc& other) const { return !(*this == other); }

  // (GL_ONE, GL_ZERO): no blending.
  static const BlendFunc DISABLE;
  // (GL_ONE, GL_ONE_MINUS_SRC_ALPHA): for colours multiplied by their alpha.
  static const BlendFunc ALPHA_PREMULTIPLIED;
  // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA): for straight colours.
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  // (GL_SRC_ALPHA, GL_ONE).
  static const BlendFunc ADDITIVE;
};

}  // namespace cocos2d
