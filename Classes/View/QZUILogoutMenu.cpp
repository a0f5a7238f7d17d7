/*
 * Builds a one-button menu under tag 75 and replaces the inherited sendRequest, so that the button
 * sends a logout request.
 */
#include "Classes/View/QZUILogoutMenu.h"

#include "Classes/View/QZUIMenuRequest.h"
#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUILogoutMenu* QZUILogoutMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUILogoutMenu* menu) { return menu->initWithParam(75, parentNode); };
  return QZUI_FINISH_CREATE(new QZUILogoutMenu(parentView), initialise, "qz_client_ui::QZUILogoutMenu::create");
}

bool QZUILogoutMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  return initWithButtons(tag, parentNode, {{60, E_QZUI_TOP_MENU_NONE, "[User] Press logout"}});
}

// The button argument stays unnamed because the request does not depend on it: this menu has just
// the one button, 60.
void QZUILogoutMenu::sendRequest(const Button&) {
  QZUI_SEND_MENU_REQUEST(this, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT, nullptr,
                         "qz_client_ui::QZUILogoutMenu::sendRequest");
}

}  // namespace qz_client_ui
