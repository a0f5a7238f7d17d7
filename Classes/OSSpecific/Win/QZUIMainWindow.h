// QZUIMainWindow: the procedure QZUIMessageReceiver installs on the main window. Main thread only.
#pragma once

#include "platform/win/QZWinMessages.h"

namespace qz_client_ui {

class QZUIMainWindow {
 public:
  QZUIMainWindow() = delete;

  // Hands the message to the receiver (created if none exists yet) and answers its result.
  static LRESULT overrideWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace qz_client_ui
