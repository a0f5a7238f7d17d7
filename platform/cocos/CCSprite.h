// Sprite: a texture drawn at its own pixel size from the bottom-left corner of the node's box.
// The content size starts as the texture's size; setContentSize changes the box (and so the
// anchor and the touch area), never the picture. The colour and opacity tint the picture.
// Main thread only.
#pragma once

#include <string>

#include "platform/cocos/CCBlendFunc.h"
#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCNode.h"
#include "platform/cocos/CCQuadCommand.h"
#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class Texture2D;

class Sprite : public Node {
 public:
  // A sprite without a texture (draws nothing until it gets one).
  static Sprite* create();
  // Null when the file cannot be loaded (logged).
  static Sprite* create(const std::string& filename);
  static Sprite* createWithTexture(Texture2D* texture);

  ~Sprite() override;

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithTexture(Texture2D* texture);

  // Also sets the content size to the texture's.
  virtual void setTexture(Texture2D* texture);
  // Through the texture cache; false (logged) when the file cannot be loaded.
  virtual bool setTexture(const std::string& filename);
  virtual Texture2D* getTexture() const { return _texture; }

  virtual void setColor(const Color3B& color) { _color = color; }
  virtual const Color3B& getColor() const { return _color; }
  virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
  virtual uint8_t getOpacity() const { return _opacity; }
  void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Sprite() = default;
  // The picture's quad in node space, tinted by the colour and opacity.
  void updateQuad();

  Texture2D* _texture = nullptr;
  Color3B _color = Color3B::WHITE;
  uint8_t _opacity = 255;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  V2F_C4F_T2F_Quad _quad;
  QuadCommand _quadCommand;
};

}  // namespace cocos2d
