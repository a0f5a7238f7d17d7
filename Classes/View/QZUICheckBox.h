// QZUICheckBox: the upload-quality check box (record 185). It is no view itself but passes
// requests and queries from it on to its parent view. Main thread only.
#pragma once

#include "platform/cocos/ui/UICheckBox.h"

namespace qz_client_ui {

class QZUIControlParam;
class QZUIViewCommon;

class QZUICheckBox : public cocos2d::ui::CheckBox {
 public:
  // The check box with its pictures, placed in `parentNode`; null (logged) when it cannot be
  // built.
  static QZUICheckBox* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);

  // A notification: kept.
  virtual void relayQZUI(int code, void* param);
  // A request or query: the parent view's answer; false without a parent view.
  virtual bool notifyQZUI(int requestCode, QZUIControlParam* param);
  virtual bool notifyGetQZUI(int queryCode, QZUIControlParam* param);

 protected:
  explicit QZUICheckBox(QZUIViewCommon* parentView) : parentView_(parentView) {}

 private:
  QZUIViewCommon* parentView_;
};

}  // namespace qz_client_ui
