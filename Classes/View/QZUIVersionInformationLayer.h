// QZUIVersionInformationLayer: the settings list's version row: a caption and the client's
// version number. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUILabel;

class QZUIVersionInformationLayer : public QZUILayerColor {
 public:
  // The row of colour frame `tag` placed in `owner`; null (logged) when it cannot be built.
  static QZUIVersionInformationLayer* create(int tag, cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* owner);

  QZUILabel* getVersionLabel() const { return version_; }

 protected:
  explicit QZUIVersionInformationLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUILabel* caption_ = nullptr;
  QZUILabel* version_ = nullptr;
};

}  // namespace qz_client_ui
