#include "platform/cocos/CCGLStateCache.h"

#include "platform/cocos/CCScissorStack.h"

namespace cocos2d {

namespace GL {

namespace {

constexpr int kCachedTextureUnits = 4;
constexpr int kMaxVertexAttribs = 16;

struct State {
  GLuint program = 0;
  GLuint activeUnit = 0;
  GLuint textures[kCachedTextureUnits] = {};
  GLenum blendSource = GL_ONE;
  GLenum blendDestination = GL_ZERO;
  uint32_t attribFlags = 0;
  GLuint vertexArray = 0;
};

State& state() {
  static State cached;
  return cached;
}

void activateUnit(GLuint unit) {
  if (state().activeUnit == unit) return;
  state().activeUnit = unit;
  glActiveTexture(GL_TEXTURE0 + unit);
}

}  // namespace

void useProgram(GLuint program) {
  if (state().program == program) return;
  state().program = program;
  glUseProgram(program);
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

// The unit is made active even when it holds the texture already: callers upload into the texture
// they have just bound, and GL uploads go to the active unit's.
void bindTexture2DN(GLuint textureUnit, GLuint textureId) {
  activateUnit(textureUnit);
  if (textureUnit < kCachedTextureUnits && state().textures[textureUnit] == textureId) return;
  if (textureUnit < kCachedTextureUnits) state().textures[textureUnit] = textureId;
  glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId) {
  for (GLuint& bound : state().textures) {
    if (bound == textureId) bound = 0;
  }
  glDeleteTextures(1, &textureId);
}

void deleteProgram(GLuint program) {
  if (state().program == program) state().program = 0;
  glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor) {
  if (state().blendSource == sfactor && state().blendDestination == dfactor) return;
  state().blendSource = sfactor;
  state().blendDestination = dfactor;
  if (sfactor == GL_ONE && dfactor == GL_ZERO) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(sfactor, dfactor);
  }
}

void enableVertexAttribs(uint32_t flags) {
  bindSharedVertexArray();
  uint32_t changed = flags ^ state().attribFlags;
  for (int index = 0; index < kMaxVertexAttribs; ++index) {
    uint32_t bit = 1u << index;
    if ((changed & bit) == 0) continue;
    if (flags & bit) {
      glEnableVertexAttribArray(index);
    } else {
      glDisableVertexAttribArray(index);
    }
  }
  state().attribFlags = flags;
}

void bindSharedVertexArray() {
  if (state().vertexArray == 0) glGenVertexArrays(1, &state().vertexArray);
  glBindVertexArray(state().vertexArray);
}

void invalidateStateCache() {
  GLuint vertexArray = state().vertexArray;
  state() = State();
  state().vertexArray = vertexArray;
  glUseProgram(0);
  for (int unit = kCachedTextureUnits - 1; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDisable(GL_BLEND);
  // GtkGLArea switches the depth test on before every frame when it has a depth buffer; at one
  // depth for all, later drawing would then never cover earlier drawing.
  glDisable(GL_DEPTH_TEST);
  ScissorStack::apply();
  bindSharedVertexArray();
  for (int index = 0; index < kMaxVertexAttribs; ++index) glDisableVertexAttribArray(index);
}

void forgetContext() { state() = State(); }

}  // namespace GL

}  // namespace cocos2d
