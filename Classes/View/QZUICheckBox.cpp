/*
 * Builds the check box from its design record and links it to the view hierarchy: requests and
 * queries made through it go to parentView_, whose answer is returned unchanged.
 */
#include "Classes/View/QZUICheckBox.h"

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUICheckBox* QZUICheckBox::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  const QZUIDesignParam::CheckBoxParam* box = QZUIDesignParam::getInstance()->getCheckBoxParam();
  auto initialise = [&](QZUICheckBox* checkBox) {
    checkBox->setTag(QZUIDesignParam::kCheckBoxTag);
    // The null test must stay first, because the calls after it read the pictures, position and
    // size from box.
    return box != nullptr &&
           checkBox->init(box->background, box->backgroundSelected, box->cross, box->backgroundDisabled,
                          box->crossDisabled, cocos2d::ui::Widget::TextureResType::LOCAL) &&
           QZUISetViewParam::setCocosCheckBoxParam(checkBox, &box->position, &box->size, parentNode);
  };
  return QZUI_FINISH_CREATE(new QZUICheckBox(parentView), initialise, "qz_client_ui::QZUICheckBox::create");
}

// Notifications end here and are not forwarded, unlike the two calls below.
void QZUICheckBox::relayQZUI(int, void*) {}

bool QZUICheckBox::notifyQZUI(int requestCode, QZUIControlParam* param) {
  // Without a parent view the answer is false, which a caller cannot tell from a refusal by the
  // parent.
  return parentView_ != nullptr && parentView_->notifyQZUI(requestCode, param);
}

bool QZUICheckBox::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  return parentView_ != nullptr && parentView_->notifyGetQZUI(queryCode, param);
}

}  // namespace qz_client_ui
