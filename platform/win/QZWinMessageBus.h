// QZWinMessageBus: delivers the window messages of the main window and its child controls.
// A message for the main window goes first to every listener, in registration order, then to
// the window's procedure; a child's message goes to its procedure only. Each window's
// procedure can be replaced; the replacement calls the previous one (callWindowProc) to keep
// the default handling. One process-wide instance; main thread only (GTK's thread).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/win/QZWinMessages.h"

namespace qzwin {

class QZWinMessageBus {
 public:
  using Listener = std::function<void(HWND, UINT, WPARAM, LPARAM)>;

  static QZWinMessageBus* getInstance();

  // The window whose messages the listeners see; null until the main window is attached.
  void setMainWindow(HWND window) { _mainWindow = window; }
  HWND getMainWindow() const { return _mainWindow; }

  // Returns the id removeListener takes (1, 2, ...).
  int addListener(Listener listener);
  void removeListener(int id);

  // The window's current procedure; defWindowProc when none was set.
  WNDPROC getWindowProc(HWND window) const;
  // Installs `procedure` (null: back to the default) and returns the one it replaces.
  WNDPROC setWindowProc(HWND window, WNDPROC procedure);
  // Forgets a destroyed window's procedure.
  void forgetWindow(HWND window);

  // Delivers one message and returns the procedure's result.
  LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  static LRESULT callWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of this layer: nothing more to do here (0). What GTK and the engine
  // do with the underlying event follows after the message has been delivered.
  static LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Entry {
    int id;
    Listener listener;
  };

  HWND _mainWindow = nullptr;
  int _lastId = 0;
  std::vector<Entry> _listeners;
  std::map<HWND, WNDPROC> _procedures;
};

}  // namespace qzwin
