#include "platform/cocos/CCDrawNode.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCRenderer.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

DrawNode* DrawNode::create() {
  auto* node = new DrawNode();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool DrawNode::init() {
  if (!Node::init()) return false;
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
  return true;
}

void DrawNode::appendVertex(const Vec2& position, const Color4F& color, float along, float across) {
  _vertices.push_back(
      {position, Color4F(color.r * color.a, color.g * color.a, color.b * color.a, color.a), Vec2(along, across)});
}

// Three quads of two triangles: the end disc at `from`, the body, the end disc at `to`. The
// texture coordinates are the place in units of the radius, measured from the nearest point
// of the centre line, so the shader's length of them is the distance from the line.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  if (radius <= 0.0f) return;
  Vec2 direction = from == to ? Vec2(1.0f, 0.0f) : (to - from).getNormalized();
  Vec2 along = direction * radius;
  Vec2 across(-along.y, along.x);
  struct Corner {
    Vec2 position;
    float u;
  };
  const Corner columns[][2] = {
      {{from - along, -1.0f}, {from, 0.0f}}, {{from, 0.0f}, {to, 0.0f}}, {{to, 0.0f}, {to + along, 1.0f}}};
  for (const auto& quad : columns) {
    const Corner &start = quad[0], &end = quad[1];
    appendVertex(start.position - across, color, start.u, -1.0f);
    appendVertex(start.position + across, color, start.u, 1.0f);
    appendVertex(end.position - across, color, end.u, -1.0f);
    appendVertex(start.position + across, color, start.u, 1.0f);
    appendVertex(end.position + across, color, end.u, 1.0f);
    appendVertex(end.position - across, color, end.u, -1.0f);
  }
}

void DrawNode::clear() { _vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_vertices.empty()) return;
  _customCommand.init(_globalZOrder, transform, flags);
  _customCommand.func = [this] { onDraw(); };
  renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw() {
  GLProgramState* state = getGLProgramState();
  if (state == nullptr) return;
  state->apply(_customCommand.getModelView());
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  auto count = static_cast<GLsizei>(_vertices.size());
  if (StreamingVertexBuffer::getInstance()->vertexAttribPointers(_vertices.data(), count)) {
    glDrawArrays(GL_TRIANGLES, 0, count);
  }
}

}  // namespace cocos2d
