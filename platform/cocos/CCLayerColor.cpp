#include "platform/cocos/CCLayerColor.h"

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCRenderer.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"

namespace cocos2d {

namespace {

// The end of every factory: the initialised layer in the autorelease pool, or null.
LayerColor* autoreleased(LayerColor* layer, bool initialised) {
  if (!initialised) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

}  // namespace

LayerColor* LayerColor::create() {
  auto* layer = new LayerColor();
  return autoreleased(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor();
  return autoreleased(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  return autoreleased(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size size = Director::getInstance()->getWinSize();
  return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  _color = Color3B(color.r, color.g, color.b);
  _opacity = color.a;
  setContentSize(Size(width, height));
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_opacity == 0 && _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED) return;
  _customCommand.init(_globalZOrder, transform, flags);
  _customCommand.func = [this] { onDraw(); };
  renderer->addCommand(&_customCommand);
}

void LayerColor::onDraw() {
  GLProgramState* state = getGLProgramState();
  if (state == nullptr) return;
  state->apply(_customCommand.getModelView());
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
  float width = _contentSize.width, height = _contentSize.height;
  const GLfloat positions[] = {0.0f, height, 0.0f, 0.0f, width, height, width, 0.0f};
  GLfloat colors[16];
  for (int vertex = 0; vertex < 4; ++vertex) {
    colors[vertex * 4 + 0] = _color.r / 255.0f;
    colors[vertex * 4 + 1] = _color.g / 255.0f;
    colors[vertex * 4 + 2] = _color.b / 255.0f;
    colors[vertex * 4 + 3] = _opacity / 255.0f;
  }
  StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
  stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions, 4);
  stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colors, 4);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace cocos2d
