// QZUIModalLayerTwoButton: a dialog with a left and a right button under its face; a tap
// reports which one to the callback, when one is set. Main thread only.
#pragma once

#include "Classes/View/QZUIModalLayer.h"
#include "Classes/View/QZUIModalLayerCallback.h"

namespace qz_client_ui {

class QZUILabelButton;
class QZUIMenu;
class QZUIModalDialog;

class QZUIModalLayerTwoButton : public QZUIModalLayer {
 public:
  // Two-button record `tag`; null (logged) when it cannot be built.
  static QZUIModalLayerTwoButton* create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  using QZUIModalLayer::initWithParam;
  bool initWithParam(int tag, cocos2d::Node* parentNode) override;
  // Not owned; the screen that sets it outlives the dialog.
  virtual void setCallback(QZUIModalLayerTwoButtonCallback* callback) { callback_ = callback; }

  QZUIModalDialog* getDialog() const { return dialog_; }
  QZUILabelButton* getLeftButton() const { return left_; }
  QZUILabelButton* getRightButton() const { return right_; }

 protected:
  explicit QZUIModalLayerTwoButton(QZUIViewCommon* parentView) : QZUIModalLayer(parentView) {}

 private:
  void onTap(cocos2d::Ref* sender);

  QZUIModalDialog* dialog_ = nullptr;
  QZUIMenu* menu_ = nullptr;
  QZUILabelButton* left_ = nullptr;
  QZUILabelButton* right_ = nullptr;
  QZUIModalLayerTwoButtonCallback* callback_ = nullptr;
};

}  // namespace qz_client_ui
