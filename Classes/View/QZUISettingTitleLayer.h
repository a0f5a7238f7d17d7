// QZUISettingTitleLayer: the settings screen's title bar (colour frame 141) with one centred
// title label. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUILabel;

class QZUISettingTitleLayer : public QZUILayerColor {
 public:
  // The bar at the top of `owner` with label `labelTag` (189 or 190); null (logged) when it
  // cannot be built.
  static QZUISettingTitleLayer* create(int labelTag, cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, int labelTag, cocos2d::Node* owner);

  QZUILabel* getLabel() const { return label_; }

 protected:
  explicit QZUISettingTitleLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUILabel* label_ = nullptr;
};

}  // namespace qz_client_ui
