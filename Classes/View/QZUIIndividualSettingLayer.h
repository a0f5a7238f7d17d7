// QZUIIndividualSettingLayer: the settings list's upload-quality row: a caption and a check
// box that shows the stored setting and sends every change (request 23, "ON" or "OFF") up the
// view chain at once. Main thread only.
#pragma once

#include "Classes/View/QZUILayerColor.h"
#include "platform/cocos/ui/UICheckBox.h"

namespace qz_client {
class QZCCUClientConfig;
}  // namespace qz_client

namespace qz_client_ui {

class QZUICheckBox;
class QZUILabel;
class QZUIListView;

class QZUIIndividualSettingLayer : public QZUILayerColor {
 public:
  // The row (colour frame 182) placed in `owner`; null (logged) when it cannot be built.
  static QZUIIndividualSettingLayer* create(cocos2d::Node* owner, QZUIViewCommon* parentView);

  virtual bool initWithParam(int tag, cocos2d::Node* owner);
  void selectedEvent(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType event);

  QZUICheckBox* getCheckBox() const { return checkBox_; }

 protected:
  explicit QZUIIndividualSettingLayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  QZUILabel* caption_ = nullptr;
  QZUICheckBox* checkBox_ = nullptr;
  qz_client::QZCCUClientConfig* config_ = nullptr;
  // One row holding the caption and the box, so the box's touches pass through a list as the
  // screen's other rows do.
  QZUIListView* innerList_ = nullptr;
};

}  // namespace qz_client_ui
