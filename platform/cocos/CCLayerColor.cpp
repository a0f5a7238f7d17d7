/*
 * Draws a single-colour rectangle over the layer's content box. The factories and init all end in
 * the three-argument initWithColor, which sets the colour, size and shader state. Setters only
 * store values, since draw rebuilds the quad from the current size, colour and opacity each time
 * before queueing it.
 */
#include "platform/cocos/CCLayerColor.h"

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCRenderer.h"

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
  // The qualified call matters: a virtual init() would land in LayerColor::init, which calls back
  // here without end.
  if (!Layer::init()) return false;
  _color = Color3B(color.r, color.g, color.b);
  _opacity = color.a;
  // Must follow Layer::init, which sets the content size to the window's.
  setContentSize(Size(width, height));
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  // Zero opacity changes nothing only under this blend function; with another one, such as
  // additive blending with a factor of one, the colour could still show.
  if (_opacity == 0 && _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED) return;
  GLProgramState* state = getGLProgramState();
  if (state == nullptr) return;
  updateQuad();
  // The quad and the command are passed by address, so both are members and outlive this call.
  _quadCommand.init(_globalZOrder, 0, state, _blendFunc, &_quad, 1, transform, flags);
  renderer->addCommand(&_quadCommand);
}

void LayerColor::updateQuad() {
  float width = _contentSize.width, height = _contentSize.height;
  // Maps 0..255 to 0..1, so 51 becomes 0.2. The colour is not multiplied by the opacity, as the
  // default blend function expects.
  Color4F color(_color.r / 255.0f, _color.g / 255.0f, _color.b / 255.0f, _opacity / 255.0f);
  _quad.topLeft = {Vec2(0.0f, height), color, Vec2()};
  _quad.bottomLeft = {Vec2(0.0f, 0.0f), color, Vec2()};
  _quad.topRight = {Vec2(width, height), color, Vec2()};
  _quad.bottomRight = {Vec2(width, 0.0f), color, Vec2()};
}

}  // namespace cocos2d
