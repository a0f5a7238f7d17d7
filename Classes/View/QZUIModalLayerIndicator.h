// QZUIModalLayerIndicator: the connecting indicator, a cover with a spinner over its box that
// turns until the indicator is removed. Main thread only.
#pragma once

#include "Classes/View/QZUIModalLayer.h"

namespace qz_client_ui {

class QZUIModalLayerIndicator : public QZUIModalLayer {
 public:
  // Indicator record 45; null (logged) when it cannot be built.
  static QZUIModalLayerIndicator* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  ~QZUIModalLayerIndicator() override;

  using QZUIModalLayer::initWithParam;
  bool initWithParam(int tag, cocos2d::Node* parentNode) override;

  QZUISprite* getSpinner() const { return spinner_; }

 protected:
  explicit QZUIModalLayerIndicator(QZUIViewCommon* parentView) : QZUIModalLayer(parentView) {}

 private:
  QZUISprite* spinner_ = nullptr;
};

}  // namespace qz_client_ui
