/*
 * Builds a menu with a single button: create hands a new object to the creation helper, whose
 * initialiser runs initWithParam with tag 73, and that passes one entry for button 67 to the
 * inherited initWithButtons.
 */
#include "Classes/View/QZUIInputSwitchingMenu.h"

#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIInputSwitchingMenu* QZUIInputSwitchingMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIInputSwitchingMenu* menu) { return menu->initWithParam(73, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIInputSwitchingMenu(parentView), initialise,
                            "qz_client_ui::QZUIInputSwitchingMenu::create");
}

bool QZUIInputSwitchingMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  return initWithButtons(tag, parentNode, {{67, E_QZUI_TOP_MENU_CHANGE_INPUT, "[User] Press switch_input Button"}});
}

}  // namespace qz_client_ui
