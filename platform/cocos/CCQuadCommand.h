// QuadCommand: a node's quads drawn with one texture (0 for none: the vertex colours alone),
// one program state and one blend function. The node keeps the quads, in its own space, alive
// until the frame is drawn. The renderer takes each quad into world points through the
// command's model-view and draws a run of consecutive commands that draw alike (the same
// texture, program, uniform values and blend function) as one batch, in their order, so what
// covers what does not change. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cocos/CCBlendFunc.h"
#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCRenderCommand.h"
#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class GLProgramState;

class QuadCommand : public RenderCommand {
 public:
  void init(float globalZOrder, GLuint textureId, GLProgramState* programState, const BlendFunc& blendFunc,
            const V2F_C4F_T2F_Quad* quads, size_t quadCount, const Mat4& modelViewTransform, uint32_t flags);
  Type getType() const override { return Type::QUAD_COMMAND; }
  // Draws this command's quads on their own.
  void execute() override;

  // True when `other`'s quads can go in one batch after this command's.
  bool drawsAlike(const QuadCommand& other) const;
  // Two triangles a quad, in world points; each quad's corners in the order its strip takes them.
  void appendTriangles(std::vector<V2F_C4F_T2F>& vertices) const;
  // Program (the built-in model-view the identity, since the vertices are in world points),
  // texture, blend function and attributes for drawing the vertices; false without a program.
  bool applyState() const;

  GLuint getTextureId() const { return _textureId; }
  GLProgramState* getGLProgramState() const { return _programState; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  size_t getQuadCount() const { return _quadCount; }

 private:
  GLuint _textureId = 0;
  GLProgramState* _programState = nullptr;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  const V2F_C4F_T2F_Quad* _quads = nullptr;
  size_t _quadCount = 0;
};

}  // namespace cocos2d
