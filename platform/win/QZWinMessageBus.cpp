/*
 * Keeps the listeners and the window procedures and delivers messages synchronously through both.
 * Listener results do not exist; the procedure alone decides what the sender gets back. Windows
 * without an entry fall back to the default procedure.
 */
#include "platform/win/QZWinMessageBus.h"

#include <algorithm>

namespace qzwin {

QZWinMessageBus* QZWinMessageBus::getInstance() {
  static QZWinMessageBus* instance = new QZWinMessageBus();
  return instance;
}

int QZWinMessageBus::addListener(Listener listener) {
  // Ids only count up, so a removed listener's id is not handed out again.
  _listeners.push_back({++_lastId, std::move(listener)});
  return _lastId;
}

void QZWinMessageBus::removeListener(int id) {
  _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; }),
                   _listeners.end());
}

// Does not return null, which lets sendMessage call the result directly.
WNDPROC QZWinMessageBus::getWindowProc(HWND window) const {
  auto found = _procedures.find(window);
  return found == _procedures.end() ? &QZWinMessageBus::defWindowProc : found->second;
}

WNDPROC QZWinMessageBus::setWindowProc(HWND window, WNDPROC procedure) {
  WNDPROC previous = getWindowProc(window);
  _procedures[window] = procedure != nullptr ? procedure : &QZWinMessageBus::defWindowProc;
  return previous;
}

void QZWinMessageBus::forgetWindow(HWND window) { _procedures.erase(window); }

LRESULT QZWinMessageBus::sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && window == _mainWindow) {
    // A listener may remove itself (or add another) while being called: walk a copy.
    std::vector<Entry> listeners = _listeners;
    // A listener removed during the walk still gets this message; one added meanwhile starts with
    // the next.
    for (const Entry& entry : listeners) entry.listener(window, message, wParam, lParam);
  }
  // Looked up after the listeners ran, so a procedure one of them installs already handles this
  // message.
  return getWindowProc(window)(window, message, wParam, lParam);
}

LRESULT QZWinMessageBus::callWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr) return defWindowProc(window, message, wParam, lParam);
  return procedure(window, message, wParam, lParam);
}

LRESULT QZWinMessageBus::defWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace qzwin
