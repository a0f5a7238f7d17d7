// QZUIModalLayer: a full-frame cover that dims the screen and swallows every touch its own
// children above it do not take, so nothing underneath can be used while it is shown (the
// picker cover, and the base of every dialog and busy overlay). It never removes itself: the
// screen that shows it does. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUISprite;

class QZUIModalLayer : public QZUILayerColor {
 public:
  // The picker cover: colour frame 125, placed in `parentNode`; null (logged) when it cannot
  // be built.
  static QZUIModalLayer* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  // The cover of `colour` at `position` and `size` in `parentNode`; `tag` is not used.
  virtual bool initWithParam(const QZUIDesignParam::Vec2* position, const QZUIDesignParam::Size* size,
                             const QZUIDesignParam::Color& colour, int tag, cocos2d::Node* parentNode);
  // The cover of colour frame `tag`.
  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

 protected:
  explicit QZUIModalLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

  // The cover of indicator record `tag` with the record's background picture added; null
  // (logged under `function`) when either cannot be built.
  const QZUIDesignParam::ModalLayerIndicatorParam* initBusyCover(int tag, cocos2d::Node* parentNode,
                                                                 const char* function);
  // Adds the picture of image `imageTag` turning anticlockwise about its middle, one turn a
  // second, for as long as it lives; null (logged) when it cannot be built.
  QZUISprite* addSpinner(int imageTag);
};

}  // namespace qz_client_ui
