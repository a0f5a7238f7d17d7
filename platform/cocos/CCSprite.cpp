/*
 * Turns a texture, a colour and an opacity into one quad for each draw. The create functions
 * autorelease a sprite whose init succeeded and delete one whose init failed; init and
 * initWithFile both lead to initWithTexture. setTexture keeps the reference, the box and the blend
 * function in step with the texture, and draw rebuilds the quad before queueing the sprite's own
 * command.
 */
#include "platform/cocos/CCSprite.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCRenderer.h"
#include "platform/cocos/CCTexture2D.h"
#include "platform/cocos/CCTextureCache.h"

namespace cocos2d {

Sprite* Sprite::create() {
  auto* sprite = new Sprite();
  if (!sprite->init()) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite* Sprite::create(const std::string& filename) {
  auto* sprite = new Sprite();
  if (!sprite->initWithFile(filename)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* sprite = new Sprite();
  if (!sprite->initWithTexture(texture)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

Sprite::~Sprite() { CC_SAFE_RELEASE(_texture); }

bool Sprite::init() { return initWithTexture(nullptr); }

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  return texture != nullptr && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
  setTexture(texture);
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  // Retained before the old one is released, so setting the texture the sprite already holds
  // cannot free it in between.
  CC_SAFE_RETAIN(texture);
  CC_SAFE_RELEASE(_texture);
  _texture = texture;
  setContentSize(texture != nullptr ? texture->getContentSize() : Size::ZERO);
  // This replaces an earlier setBlendFunc, so a custom blend function has to be set after the
  // texture.
  _blendFunc = texture == nullptr || texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                      : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

bool Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (texture == nullptr) return false;
  setTexture(texture);
  return true;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (_texture == nullptr || _opacity == 0) return;
  // This may upload the texture on first use. With 0 there is no GL texture yet, and the sprite is
  // skipped for this draw.
  GLuint name = _texture->getName();
  GLProgramState* state = getGLProgramState();
  if (name == 0 || state == nullptr) return;
  updateQuad();
  _quadCommand.init(_globalZOrder, name, state, _blendFunc, &_quad, 1, transform, flags);
  renderer->addCommand(&_quadCommand);
}

void Sprite::updateQuad() {
  float width = _texture->getContentSize().width, height = _texture->getContentSize().height;
  float alpha = _opacity / 255.0f;
  // Premultiplied colours must shrink with the opacity too: at opacity 128 white becomes about 0.5
  // in all four channels. With straight alpha the colour stays at 1 and blending applies the
  // alpha.
  float tint = _texture->hasPremultipliedAlpha() ? alpha : 1.0f;
  Color4F color(_color.r / 255.0f * tint, _color.g / 255.0f * tint, _color.b / 255.0f * tint, alpha);
  // Texture rows run top down.
  _quad.topLeft = {Vec2(0.0f, height), color, Vec2(0.0f, 0.0f)};
  _quad.bottomLeft = {Vec2(0.0f, 0.0f), color, Vec2(0.0f, 1.0f)};
  _quad.topRight = {Vec2(width, height), color, Vec2(1.0f, 0.0f)};
  _quad.bottomRight = {Vec2(width, 0.0f), color, Vec2(1.0f, 1.0f)};
}

}  // namespace cocos2d
