/*
 * Creates a radio button tied to one mode: the mode goes through the constructor, because the
 * field is const, while the tag and parent node go to the inherited initWithParam.
 */
#include "Classes/View/QZUIModeRadioButton.h"

#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIModeRadioButton* QZUIModeRadioButton::create(int tag, int mode, cocos2d::Node* parentNode,
                                                 QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIModeRadioButton* button) { return button->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIModeRadioButton(mode, parentView), initialise,
                            "qz_client_ui::QZUIModeRadioButton::create");
}

}  // namespace qz_client_ui
