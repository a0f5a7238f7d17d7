/*
 * Forwards each window message unchanged to the single receiver; it is static because a window
 * procedure gets no object pointer.
 */
#include "Classes/OSSpecific/Win/QZUIMainWindow.h"

#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"

namespace qz_client_ui {

LRESULT QZUIMainWindow::overrideWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return QZUIMessageReceiver::getInstance()->notifyWindowMessage(window, message, wParam, lParam);
}

}  // namespace qz_client_ui
