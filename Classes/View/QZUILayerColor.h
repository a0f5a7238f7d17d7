// QZUILayerColor: a colour frame of the design tables, and the base of the screens' layers.
// Main thread only.
#pragma once

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "platform/cocos/CCLayerColor.h"

namespace qz_client_ui {

class QZUILayerColor : public cocos2d::LayerColor, public QZUIViewCommon {
 public:
  // Colour frame `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUILayerColor* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  using cocos2d::LayerColor::initWithColor;
  virtual bool initWithColor(const QZUIDesignParam::Color& color);
  virtual bool initWithColorFrameParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                                       const QZUIDesignParam::Color& color, cocos2d::Node* parentNode);

 protected:
  explicit QZUILayerColor(QZUIViewCommon* parentView) : QZUIViewCommon(parentView) {}
};

}  // namespace qz_client_ui
