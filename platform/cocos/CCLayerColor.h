// LayerColor: a layer filled with one colour, blended by its opacity over what lies below
// (straight alpha: source alpha, one minus source alpha). It covers its content size, by
// default the window's design size, from its bottom-left corner. Main thread only.
#pragma once

#include "platform/cocos/CCBlendFunc.h"
#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCLayer.h"
#include "platform/cocos/CCQuadCommand.h"
#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class LayerColor : public Layer {
 public:
  // Transparent black.
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  bool init() override;
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  virtual void setColor(const Color3B& color) { _color = color; }
  virtual const Color3B& getColor() const { return _color; }
  virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
  virtual uint8_t getOpacity() const { return _opacity; }
  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);
  void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  LayerColor() = default;
  // The content box's quad in node space, in the colour and opacity.
  void updateQuad();

  Color3B _color;
  uint8_t _opacity = 0;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  V2F_C4F_T2F_Quad _quad;
  QuadCommand _quadCommand;
};

}  // namespace cocos2d
