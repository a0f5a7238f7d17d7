/*
 * Specialises the shared mode menu for a single eraser button: create starts set-up with menu tag
 * 106, modeButtons pairs button 107 with the eraser mode, and logPress writes the press to the
 * debug log.
 */
#include "Classes/View/QZUIEraserRadioMenu.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

QZUIEraserRadioMenu* QZUIEraserRadioMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIEraserRadioMenu* menu) { return menu->initWithParam(106, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIEraserRadioMenu(parentView), initialise,
                            "qz_client_ui::QZUIEraserRadioMenu::create");
}

std::vector<QZUIModeRadioMenu::ModeButton> QZUIEraserRadioMenu::modeButtons() const {
  return {{107, E_QZUI_MODE_ERASER}};
}

// The mode goes unused: with one button in the menu, the message can be fixed.
void QZUIEraserRadioMenu::logPress(int) const {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz_client_ui::QZUIEraserRadioMenu::buttonCallback", __LINE__,
                                 "[QZUI_USER] *Push* EraserButton");
}

}  // namespace qz_client_ui
