// DrawNode: lines drawn in the node's own space, kept until `clear`. Each segment appends its
// vertices (a body and two round ends) to the node's vertices; a draw hands them all to GL
// in one upload and one call. Colours are straight when given and stored premultiplied. Main thread only.
#pragma once

#include <vector>

#include "platform/cocos/CCBlendFunc.h"
#include "platform/cocos/CCColor.h"
#include "platform/cocos/CCCustomCommand.h"
#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCNode.h"
#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class DrawNode : public Node {
 public:
  static DrawNode* create();

  bool init() override;

  // A line `radius` wide on each side of from-to, with half-disc ends of that radius; a
  // radius of 0 or less draws nothing.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void clear();
  void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  DrawNode() = default;
  void onDraw();
  void appendVertex(const Vec2& position, const Color4F& color, float along, float across);

  std::vector<V2F_C4F_T2F> _vertices;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  CustomCommand _customCommand;
};

}  // namespace cocos2d
