// QZUINodeListLayer: a row of nodes laid side by side from its left or its right edge (the
// top panel's halves); hidden nodes take no room. Main thread only.
#pragma once

#include <vector>

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUINodeListLayer : public QZUILayerColor {
 public:
  enum Alignment {
    kFromLeft = 0,
    kFromRight = 1,
  };

  // List-layer record `tag`, placed in `parentNode`; null (logged) when it cannot be built.
  static QZUINodeListLayer* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);
  // Appends `node` as a child; null does nothing.
  void addNode(cocos2d::Node* node);
  // Sets the x of each visible node in order, from the layer's left or right edge.
  void relayout();

 protected:
  explicit QZUINodeListLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  std::vector<cocos2d::Node*> nodes_;
  int alignment_ = 2;
};

}  // namespace qz_client_ui
