// QZUIWindowMessageListener: what a service implements to see every message of the main
// window, offered by QZUIMessageReceiver before the window's own procedure runs. A listener
// cannot swallow a message. Main thread only.
#pragma once

#include "platform/win/QZWinMessages.h"

namespace qz_client_ui {

class QZUIWindowMessageListener {
 public:
  // The return value is ignored.
  virtual int notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual ~QZUIWindowMessageListener() = default;
};

}  // namespace qz_client_ui
