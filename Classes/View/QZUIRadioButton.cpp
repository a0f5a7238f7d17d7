/*
 * Builds a radio button from its design record and switches between two pictures that share one
 * place. Both pictures become children at the start, and choosing a look only flips which of them
 * is visible.
 */
#include "Classes/View/QZUIRadioButton.h"

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUISetViewParam.h"
#include "Classes/View/QZUISprite.h"

namespace qz_client_ui {

bool QZUIRadioButton::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIRadioButton::initWithParam";
  const QZUIDesignParam::RadioButtonParam* record = QZUIDesignParam::getInstance()->getRadioButtonParam(tag);
  if (record == nullptr || !initWithCallback(cocos2d::ccMenuCallback()) ||
      !QZUISetViewParam::setCocosRadioButtonParam(this, &record->position, &record->size, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  // Offset zero within the button: the button itself is passed as the pictures' parent, after its
  // own position and size have been set.
  const QZUIDesignParam::Vec2 origin{0.0f, 0.0f};
  selectedImage_ = QZUISprite::createWithParam(origin, record->size, record->selectedImage, this, this);
  normalImage_ = QZUISprite::createWithParam(origin, record->size, record->normalImage, this, this);
  if (selectedImage_ == nullptr || normalImage_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(selectedImage_);
  addChild(normalImage_);
  setEnabled(true);
  state_ = kSelected;
  showSelectedLook(false);
  return true;
}

// Dereferences both pictures, so it may be called only after initWithParam has returned true.
void QZUIRadioButton::showSelectedLook(bool selected) {
  state_ = selected ? kSelected : kNormal;
  selectedImage_->setVisible(selected);
  normalImage_->setVisible(!selected);
}

}  // namespace qz_client_ui
