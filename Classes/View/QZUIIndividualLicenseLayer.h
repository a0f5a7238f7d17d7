// QZUIIndividualLicenseLayer: the licence text screen's one list item: a licence's text view
// with a margin of 72 above and below it. Main thread only.
#pragma once

#include <string>

#include "Classes/View/QZUILayerColor.h"

namespace qz_client_ui {

class QZUICopyright;

class QZUIIndividualLicenseLayer : public QZUILayerColor {
 public:
  static constexpr float kMargin = 72.0f;

  // The container (colour frame 140) placed in `owner`; null (logged) when it cannot be
  // built.
  static QZUIIndividualLicenseLayer* create(cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* owner);
  // Builds the text view of licence file `fileName`; false (logged) when it cannot be built.
  bool setLicenseFile(const std::string& fileName);
  // As wide as the text view and 144 higher.
  void adjustContentSize();
  // The text view laid out and placed 72 above the container's bottom.
  void adjustPosition();

  QZUICopyright* getCopyright() const { return copyright_; }

 protected:
  explicit QZUIIndividualLicenseLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUICopyright* copyright_ = nullptr;
};

}  // namespace qz_client_ui
