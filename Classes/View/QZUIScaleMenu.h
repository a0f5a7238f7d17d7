// QZUIScaleMenu: the bottom panel's zoom buttons. A tap sends one whole pinch about the
// centre of the visible area (begin, step, end) that zooms in or out by one step.
// Main thread only.
#pragma once

#include "Classes/View/QZUIMenu.h"

namespace qz_client_ui {

class QZUIMenuItemImage;

class QZUIScaleMenu : public QZUIMenu {
 public:
  // Zoom in: 1.2; zoom out: the single-precision number nearest to 1 / 1.2.
  static constexpr float kZoomInScale = 1.2f;
  static constexpr float kZoomOutScale = 0.8333333f;

  // Menu 108 with buttons 109 (zoom in) and 110 (zoom out), placed in `parentNode`; null
  // (logged) when it cannot be built.
  static QZUIScaleMenu* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  QZUIMenuItemImage* getZoomInButton() const { return zoomIn_; }
  QZUIMenuItemImage* getZoomOutButton() const { return zoomOut_; }

 protected:
  explicit QZUIScaleMenu(QZUIViewCommon* parentView) : QZUIMenu(parentView) {}

 private:
  void buttonCallback(cocos2d::Ref* sender);

  QZUIMenuItemImage* zoomIn_ = nullptr;
  QZUIMenuItemImage* zoomOut_ = nullptr;
};

}  // namespace qz_client_ui
