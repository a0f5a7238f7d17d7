// QZUIMessageReceiver: replaces the main window's procedure with QZUIMainWindow::overrideWndProc,
// which offers every message to the registered listeners in registration order and then hands
// it to the procedure it replaced. Its init also attaches the window services to the GL view
// and installs the screen metrics the design tables read, so it runs before anything asks for
// them. The rich-edit library the native text boxes need elsewhere has no counterpart here:
// the window services' edit controls need no library of their own.
// One instance, created on first use and never destroyed. Main thread only, without a lock.
#pragma once

#include <vector>

#include "Classes/OSSpecific/Win/QZUIWindowMessageListener.h"
#include "platform/win/QZWinMessages.h"

namespace qz_client_ui {

class QZUIMessageReceiver {
 public:
  static QZUIMessageReceiver* getInstance();

  // The program's start-up, with the director's GL view created: attaches the window services
  // to its window, installs the screen metrics, sets the design resolution to 2048 x 1536
  // show-all and takes over the window's procedure. False (logged) without a GTK view.
  bool init();
  // The same without a window: sets the design resolution of the director's view and takes
  // over `window`'s procedure on the message bus.
  bool initWithHandle(HWND window);

  // The new listener's id (1, 2, ...), which is also the control id of a child window it makes.
  int addListener(QZUIWindowMessageListener* listener);
  void removeListener(QZUIWindowMessageListener* listener);

  LRESULT notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Null before init.
  HWND getMainWindowHandle() const { return _mainWindow; }

 private:
  QZUIMessageReceiver() = default;
  bool isListening(QZUIWindowMessageListener* listener) const;

  std::vector<QZUIWindowMessageListener*> _listeners;
  int _lastListenerId = 0;
  WNDPROC _previousProcedure = nullptr;
  HWND _mainWindow = nullptr;
};

}  // namespace qz_client_ui
