/*
 * Turns a node's quads into world-space triangles and sets up the GL state to draw them. init
 * records the inputs, and execute then gathers, applies state and draws for one command alone. A
 * batching caller uses drawsAlike, appendTriangles and applyState for the same steps across
 * several commands. The quads and program state are held as plain pointers, so they must outlive
 * the drawing.
 */
#include "platform/cocos/CCQuadCommand.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

void QuadCommand::init(float globalZOrder, GLuint textureId, GLProgramState* programState, const BlendFunc& blendFunc,
                       const V2F_C4F_T2F_Quad* quads, size_t quadCount, const Mat4& modelViewTransform,
                       uint32_t flags) {
  RenderCommand::init(globalZOrder, modelViewTransform, flags);
  _textureId = textureId;
  _programState = programState;
  _blendFunc = blendFunc;
  _quads = quads;
  // A null array counts as no quads, which keeps appendTriangles from reading through it.
  _quadCount = quads != nullptr ? quadCount : 0;
}

void QuadCommand::execute() {
  std::vector<V2F_C4F_T2F> vertices;
  appendTriangles(vertices);
  // The empty test comes first, so a command without quads leaves the GL state untouched.
  if (vertices.empty() || !applyState()) return;
  auto count = static_cast<GLsizei>(vertices.size());
  if (StreamingVertexBuffer::getInstance()->vertexAttribPointers(vertices.data(), count)) {
    glDrawArrays(GL_TRIANGLES, 0, count);
  }
}

bool QuadCommand::drawsAlike(const QuadCommand& other) const {
  if (_textureId != other._textureId || _blendFunc != other._blendFunc) return false;
  if (_programState == other._programState) return true;
  // Two distinct state objects still match when they share a program and hold equal uniform
  // values.
  return _programState != nullptr && other._programState != nullptr &&
         _programState->getGLProgram() == other._programState->getGLProgram() &&
         _programState->hasSameUniformValues(*other._programState);
}

bool QuadCommand::applyState() const {
  if (_programState == nullptr) return false;
  _programState->apply(Mat4::IDENTITY);
  if (_textureId != 0) GL::bindTexture2D(_textureId);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  GL::enableVertexAttribs(_textureId != 0 ? GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX
                                          : GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
  return true;
}

void QuadCommand::appendTriangles(std::vector<V2F_C4F_T2F>& vertices) const {
  const float* m = _modelView.m;
  // Works on a copy, leaving the node's quads unchanged. With scale 2 and translation (10, 5),
  // point (3, 4) becomes (16, 13).
  auto toWorld = [m](V2F_C4F_T2F vertex) {
    const float x = vertex.position.x, y = vertex.position.y;
    vertex.position.set(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
    return vertex;
  };
  for (size_t n = 0; n < _quadCount; ++n) {
    const V2F_C4F_T2F_Quad& quad = _quads[n];
    const V2F_C4F_T2F topLeft = toWorld(quad.topLeft), bottomLeft = toWorld(quad.bottomLeft);
    const V2F_C4F_T2F topRight = toWorld(quad.topRight), bottomRight = toWorld(quad.bottomRight);
    vertices.insert(vertices.end(), {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight});
  }
}

}  // namespace cocos2d
