#include "platform/cocos/CCSprite.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCPlatformMacros.h"
#include "platform/cocos/CCRenderer.h"
#include "platform/cocos/CCStreamingVertexBuffer.h"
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
  CC_SAFE_RETAIN(texture);
  CC_SAFE_RELEASE(_texture);
  _texture = texture;
  setContentSize(texture != nullptr ? texture->getContentSize() : Size::ZERO);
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
  _customCommand.init(_globalZOrder, transform, flags);
  _customCommand.func = [this] { onDraw(); };
  renderer->addCommand(&_customCommand);
}

void Sprite::onDraw() {
  GLuint name = _texture->getName();
  GLProgramState* state = getGLProgramState();
  if (name == 0 || state == nullptr) return;
  state->apply(_customCommand.getModelView());
  GL::bindTexture2D(name);
  GL::blendFunc(_blendFunc.src, _blendFunc.dst);
  GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);

  float width = _texture->getContentSize().width, height = _texture->getContentSize().height;
  // Strip order: top-left, bottom-left, top-right, bottom-right; texture rows run top down.
  const GLfloat positions[] = {0.0f, height, 0.0f, 0.0f, width, height, width, 0.0f};
  const GLfloat texCoords[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  float alpha = _opacity / 255.0f;
  float tint = _texture->hasPremultipliedAlpha() ? alpha : 1.0f;
  GLfloat color[] = {_color.r / 255.0f * tint, _color.g / 255.0f * tint, _color.b / 255.0f * tint, alpha};
  GLfloat colors[16];
  for (int vertex = 0; vertex < 4; ++vertex) {
    for (int channel = 0; channel < 4; ++channel) colors[vertex * 4 + channel] = color[channel];
  }
  StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
  stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions, 4);
  stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords, 4);
  stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colors, 4);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace cocos2d
