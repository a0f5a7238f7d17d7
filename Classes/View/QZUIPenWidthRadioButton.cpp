/*
 * Creates a radio button that stores its width and colour for life; the tag alone picks the design
 * record, so the caller must pass a tag that matches both values.
 */
#include "Classes/View/QZUIPenWidthRadioButton.h"

#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIPenWidthRadioButton* QZUIPenWidthRadioButton::create(int tag, int width, int color, cocos2d::Node* parentNode,
                                                         QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPenWidthRadioButton* button) { return button->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPenWidthRadioButton(width, color, parentView), initialise,
                            "qz_client_ui::QZUIPenWidthRadioButton::create");
}

}  // namespace qz_client_ui
