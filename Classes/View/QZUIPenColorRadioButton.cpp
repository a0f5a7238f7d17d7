/*
 * Creates a radio button whose colour is fixed by the constructor before initWithParam runs with
 * the tag, so the colour and the design record are chosen independently by the caller.
 */
#include "Classes/View/QZUIPenColorRadioButton.h"

#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIPenColorRadioButton* QZUIPenColorRadioButton::create(int tag, int color, cocos2d::Node* parentNode,
                                                         QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPenColorRadioButton* button) { return button->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPenColorRadioButton(color, parentView), initialise,
                            "qz_client_ui::QZUIPenColorRadioButton::create");
}

}  // namespace qz_client_ui
