// V2F_C4F_T2F: one vertex as the engine's own drawing hands it to GL, interleaved: a position
// in points, a premultiplied colour and a texture coordinate, all floats. V2F_C4F_T2F_Quad:
// the four corners of a quad in strip order (top-left, bottom-left, top-right,
// bottom-right). Value types; any thread.
#pragma once

#include <cstddef>

#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCVec2.h"

namespace cocos2d {

struct V2F_C4F_T2F {
  Vec2 position;
  Color4F color;
  Vec2 texCoord;
};

struct V2F_C4F_T2F_Quad {
  V2F_C4F_T2F topLeft;
  V2F_C4F_T2F bottomLeft;
  V2F_C4F_T2F topRight;
  V2F_C4F_T2F bottomRight;
};

static_assert(sizeof(V2F_C4F_T2F) == 8 * sizeof(float), "vertices are handed to GL as eight packed floats");
static_assert(sizeof(V2F_C4F_T2F_Quad) == 4 * sizeof(V2F_C4F_T2F), "quads are four packed vertices");

}  // namespace cocos2d
