// GL: the engine's cached GL state — the program in use, the texture bound on each unit,
// the blend function and the enabled vertex attributes — so that nodes set only what
// changed. The renderer invalidates it once at the start of each frame and keeps it from one
// command to the next; a command whose own GL calls bypass it puts back what it changed or
// invalidates it. Main thread only, with the window's context current.
#pragma once

#include <cstdint>

#include "platform/cocos/CCGL.h"

namespace cocos2d {

namespace GL {

enum : uint32_t {
  VERTEX_ATTRIB_FLAG_NONE = 0,
  VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
  VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
  VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
  VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
      VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

void useProgram(GLuint program);
void bindTexture2D(GLuint textureId);
// Leaves the unit active, with the texture bound on it (so an upload that follows reaches it).
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
void deleteProgram(GLuint program);
// Blending is switched off for (GL_ONE, GL_ZERO) and on for anything else.
void blendFunc(GLenum sfactor, GLenum dfactor);
// Enables the attributes of the flags (bit n = attribute n) and disables the others.
void enableVertexAttribs(uint32_t flags);
// Forgets the cached state and puts GL back to its resting state: no program, unit 0
// active with nothing bound on the first units, blending and the depth test off, the scissor of the innermost
// clipping layout being drawn (ScissorStack; off outside them), no attribute enabled, the
// shared vertex array bound.
void invalidateStateCache();
// Binds the vertex array object every draw uses (core profile needs one); made on first use.
void bindSharedVertexArray();
// Forgets every GL name it holds, after the context that owned them is gone.
void forgetContext();

}  // namespace GL

}  // namespace cocos2d
