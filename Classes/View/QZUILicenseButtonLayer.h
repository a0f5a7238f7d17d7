// QZUILicenseButtonLayer: the settings list's licence row, shown only where the platform
// offers licence display: a caption and an arrow; a tap asks for the licence list (request
// 15) 0.15 s after the release. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIRowPress.h"

namespace qz_client_ui {

class QZUILabel;
class QZUISprite;

class QZUILicenseButtonLayer : public QZUILayerColor {
 public:
  // The row (colour frame 182) placed in `owner`; null (logged) when it cannot be built.
  static QZUILicenseButtonLayer* create(cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* owner);

  bool isPressed() const { return press_.isPressed(); }

 protected:
  explicit QZUILicenseButtonLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  void onTapped();

  QZUILabel* caption_ = nullptr;
  QZUISprite* arrow_ = nullptr;
  QZUIRowPress press_;
};

}  // namespace qz_client_ui
