// QZUIModalLayerFileCommunication: the uploading indicator, a cover with a box holding a
// caption and a spinner that turns about the middle of its place until the indicator is
// removed. Main thread only.
#pragma once

#include "Classes/View/QZUIModalLayer.h"

namespace qz_client_ui {

class QZUILabel;

class QZUIModalLayerFileCommunication : public QZUIModalLayer {
 public:
  // Indicator record 126; null (logged) when it cannot be built.
  static QZUIModalLayerFileCommunication* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  ~QZUIModalLayerFileCommunication() override;

  using QZUIModalLayer::initWithParam;
  bool initWithParam(int tag, cocos2d::Node* parentNode) override;

  QZUISprite* getSpinner() const { return spinner_; }
  QZUILabel* getLabel() const { return label_; }

 protected:
  explicit QZUIModalLayerFileCommunication(QZUIViewCommon* parentView) : QZUIModalLayer(parentView) {}

 private:
  QZUILabel* label_ = nullptr;
  QZUISprite* spinner_ = nullptr;
};

}  // namespace qz_client_ui
