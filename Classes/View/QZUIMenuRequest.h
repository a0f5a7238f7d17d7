// How a board menu sends what a tap asks for: the request goes to the menu's parent view, and
// a refused one is logged with the menu's own file and line. Main thread only.
#pragma once

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIViewCommon.h"

namespace qz_client_ui {

inline bool sendMenuRequest(QZUIViewCommon* menu, int requestCode, QZUIControlParam* param, const char* function,
                            const char* file, int line) {
  if (menu->QZUIViewCommon::notifyQZUI(requestCode, param)) return true;
  QZUIParamCheck::logError(function, file, line);
  return false;
}

}  // namespace qz_client_ui

#define QZUI_SEND_MENU_REQUEST(menu, requestCode, param, function) \
  qz_client_ui::sendMenuRequest((menu), (requestCode), (param), (function), __FILE__, __LINE__)
