/*
 * Supplies the base button group with the three page buttons and leaves their creation and
 * handling to it.
 */
#include "Classes/View/QZUIPageMenu.h"

#include "Classes/View/QZUIWidgetCreate.h"

namespace qz_client_ui {

QZUIPageMenu* QZUIPageMenu::create(cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIPageMenu* menu) { return menu->initWithParam(72, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIPageMenu(parentView), initialise, "qz_client_ui::QZUIPageMenu::create");
}

bool QZUIPageMenu::initWithParam(int tag, cocos2d::Node* parentNode) {
  // Each row joins a button tag, its top-menu code and a log line. The tags must match those in
  // the header's key getters, such as 66 in getAddPageKey.
  return initWithButtons(tag, parentNode,
                         {{66, E_QZUI_TOP_MENU_ADD_PAGE, "[User] Press add_page Button"},
                          {65, E_QZUI_TOP_MENU_NEXT_PAGE, "[User] Press forward_page Button"},
                          {64, E_QZUI_TOP_MENU_PREVIOUS_PAGE, "[User] Press back_page Button"}});
}

}  // namespace qz_client_ui
