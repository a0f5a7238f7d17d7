/*
 * Runs a native edit control as an overlay and turns its messages into listener calls. Messages
 * arrive by two paths: the control's own go through overrideEditProc, which takes out Tab and
 * Return, while the main window's come through the message receiver to notifyWindowMessage, which
 * handles sizing and the control's notifications. An edit is filtered first and then reported, and
 * reading the text for that report also records it as the text to restore after a refused edit.
 * The rectangle is kept in design units and mapped into the window afresh by each resize.
 */
#include "Classes/OSSpecific/Win/QZUIInputWindow.h"

#include <algorithm>

#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCEventDispatcher.h"
#include "platform/cocos/CCEventKeyboard.h"
#include "platform/cocos/CCTextLayout.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"

namespace qz_client_ui {

namespace {

// Plain keys and compose sequences only: no input method's candidate window.
const char kInputMethod[] = "gtk-im-context-simple";

void logDebug(const char* message) { QZLogger::getInstance()->log(QZ_LOG_DEBUG, "%s", message); }

void dispatchKey(cocos2d::EventKeyboard::KeyCode code, bool pressed) {
  cocos2d::EventKeyboard event(code, pressed);
  cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and pass
// as ASCII.
bool isAscii(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The first `limit` UTF-8 characters of `text`.
std::string firstCharacters(const std::string& text, int limit) {
  int characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
    bool starts = (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80;
    // Cuts just before the first character beyond the limit, never inside one. For "aéb" and a
    // limit of 2, the b at byte 3 is the third start, so bytes 0 to 2, "aé", are returned.
    if (starts && characters++ == limit) return text.substr(0, at);
  }
  return text;
}

}  // namespace

std::unique_ptr<QZUIInputWindow> QZUIInputWindow::createWithParam(const cocos2d::Vec2& position,
                                                                  const cocos2d::Size& size,
                                                                  const std::string& fontName, int textLimit) {
  logDebug("QZUIInputWindow::createWithParam");
  std::unique_ptr<QZUIInputWindow> window(new QZUIInputWindow());
  if (!window->initWithParam(position, size, fontName, textLimit)) return nullptr;
  return window;
}

bool QZUIInputWindow::initWithParam(const cocos2d::Vec2& position, const cocos2d::Size& size,
                                    const std::string& fontName, int textLimit) {
  // Insets the box within the field: a field at (100, 200) of 300 x 60 gives x 100, y 205, width
  // 298 and height 53, so it ends at 258, 2 above the field's bottom edge. The casts drop
  // fractions.
  _x = static_cast<int>(position.x);
  _y = static_cast<int>(position.y + 5.0f);
  _width = static_cast<int>(size.width - 2.0f);
  _height = static_cast<int>(size.height - 7.0f);
  _fontName = fontName;
  _textLimit = textLimit;
  QZUIMessageReceiver* receiver = QZUIMessageReceiver::getInstance();
  // One id for both: the listener's and the control's.
  _controlId = receiver->addListener(this);
  _control = qzwin::QZWinEditControl::create(_controlId, RECT{_x, _y, _x + _width, _y + _height});
  if (_control == nullptr) {
    receiver->removeListener(this);
    QZLogger::getInstance()->log(QZ_LOG_ERROR, "QZUIInputWindow::initWithParam error.");
    return false;
  }
  _control->setTextLimit(textLimit);
  _control->setInputMethod(kInputMethod);
  HWND handle = _control->getHandle();
  // The replaced procedure is kept because overrideEditProc passes on to it everything it does not
  // consume.
  _previousProcedure = qzwin::QZWinMessageBus::getInstance()->setWindowProc(handle, overrideEditProc);
  // The static procedure is given only a handle, and this entry leads it back to the object.
  windows()[handle] = this;
  resize();
  return true;
}

QZUIInputWindow::~QZUIInputWindow() {
  QZUIMessageReceiver::getInstance()->removeListener(this);
  // Done here while the control still exists, since its handle is the key. The control is null
  // when initWithParam failed.
  if (_control != nullptr) windows().erase(_control->getHandle());
}

std::map<HWND, QZUIInputWindow*>& QZUIInputWindow::windows() {
  static std::map<HWND, QZUIInputWindow*> byHandle;
  return byHandle;
}

LRESULT QZUIInputWindow::overrideEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = windows().find(window);
  if (found == windows().end()) {
    QZLogger::getInstance()->log(QZ_LOG_ERROR, "QZUIInputWindow::overrideEditProc ptr error.");
    return 0;
  }
  // These values mean Tab and Return both as key codes and as the characters of WM_CHAR, so one
  // pair of tests serves both cases below.
  bool tab = wParam == VK_TAB;
  bool enter = wParam == VK_RETURN;
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && (tab || enter)) {
    bool pressed = message == WM_KEYDOWN;
    logDebug(tab ? (pressed ? "QZUIInputWindow::notifyEditMessage TAB KEY DOWN"
                            : "QZUIInputWindow::notifyEditMessage TAB KEY UP")
                 : (pressed ? "QZUIInputWindow::notifyEditMessage RETURN KEY DOWN"
                            : "QZUIInputWindow::notifyEditMessage RETURN KEY UP"));
    dispatchKey(tab ? cocos2d::EventKeyboard::KeyCode::KEY_TAB : cocos2d::EventKeyboard::KeyCode::KEY_KP_ENTER,
                pressed);
    return 1;
  }
  // A key press is also delivered as a character message; it is swallowed too, or the control
  // would still receive the tab or line break.
  if (message == WM_CHAR && (tab || enter)) return 1;
  return qzwin::QZWinMessageBus::callWindowProc(found->second->_previousProcedure, window, message, wParam, lParam);
}

int QZUIInputWindow::notifyWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SIZE:
      // A maximise comes without a sizing message: the box follows it too.
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) resize();
      break;
    case WM_SIZING:
      logDebug("QZUIInputWindow::notifyWindowMessage WM_GETMINMAXINFO");
      hide();
      break;
    case WM_CAPTURECHANGED:
      logDebug("QZUIInputWindow::notifyWindowMessage WM_CAPTURECHANGED");
      hide();
      break;
    case WM_COMMAND:
      logDebug("QZUIInputWindow::notifyWindowMessage WM_COMMAND");
      // Each input window sees all the main window's commands, so the control id in the low word
      // picks out its own; the high word is the notification code.
      if (static_cast<int>(LOWORD(wParam)) == _controlId) onCommand(HIWORD(wParam));
      break;
    default:
      break;
  }
  return 0;
}

void QZUIInputWindow::onCommand(UINT code) {
  switch (code) {
    case EN_SETFOCUS:
      show();
      break;
    case EN_KILLFOCUS:
      hide();
      break;
    case EN_UPDATE:
      // Only text flagged as modified is filtered. The flag is cleared after the filter, and the
      // report comes last so that listeners read the accepted text.
      if (_control->getModify()) {
        filterText();
        resize();
        _control->setModify(false);
      }
      notifyTextChanged();
      break;
    case EN_CHANGE:
      logDebug("QZUIInputWindow::notifyWindowMessage EN_CHANGE");
      break;
    default:
      break;
  }
}

// Restores _lastText when the content holds a non-ASCII byte: with "ab" accepted, typing é gives
// "abé" and puts "ab" back. _lastText is written only by getText, so what returns is the result of
// the latest getText call.
void QZUIInputWindow::filterText() {
  std::string text = _control->getText();
  if (text.empty() || isAscii(text)) return;
  setText(_lastText);
  _control->setCaretPosition(-1);
}

void QZUIInputWindow::notifyTextChanged() {
  if (isLocked()) return;
  // A listener may add or remove listeners during its call, which would invalidate iterators into
  // _listeners; the walk uses a copy.
  std::vector<QZUIInputWindowListener*> listeners = _listeners;
  for (QZUIInputWindowListener* listener : listeners) listener->onTextChanged(getText());
}

bool QZUIInputWindow::isLocked() {
  _lock.lock();
  bool locked = _locked;
  _lock.unlock();
  return locked;
}

void QZUIInputWindow::setLocked(bool locked) {
  _lock.lock();
  _locked = locked;
  _lock.unlock();
}

void QZUIInputWindow::setText(const std::string& text) {
  _control->setText(text);
  resize();
}

std::string QZUIInputWindow::getText() {
  logDebug("QZUIInputBoxImpl::getText");
  // Reading has a side effect: the result, cut to the limit, becomes the text that filterText
  // restores.
  _lastText = firstCharacters(_control->getText(), _textLimit);
  return _lastText;
}

void QZUIInputWindow::show() {
  _control->show();
  _control->focus();
  // With everything selected, the first typed character replaces the old text.
  _control->selectAll();
  resize();
  std::vector<QZUIInputWindowListener*> listeners = _listeners;
  for (QZUIInputWindowListener* listener : listeners) listener->onEditingDidBegin();
  // Set after the callbacks, so isShown still gives the earlier state inside onEditingDidBegin;
  // hide works the same way.
  _shown = true;
}

void QZUIInputWindow::hide() {
  _control->hide();
  std::vector<QZUIInputWindowListener*> listeners = _listeners;
  for (QZUIInputWindowListener* listener : listeners) listener->onEditingDidEnd();
  _shown = false;
}

void QZUIInputWindow::setSecret(bool secret) { _control->setCharactersHidden(secret); }

void QZUIInputWindow::resize() {
  int left = _x;
  int top = _y;
  int right = _x + _width;
  int bottom = _y + _height;
  QZUIWindowResize* service = QZUIWindowResize::getInstance();
  // Both corners are converted, so position and size follow the window's scale. Without the
  // service the design values are used unchanged.
  if (service != nullptr) service->convertRectToWindow(&left, &top, &right, &bottom);
  _control->move(RECT{left, top, right, bottom});
  qzwin::QZWinMainWindow* window = qzwin::QZWinMainWindow::getInstance();
  int dpi = window != nullptr ? window->getVerticalDpi() : 0;
  // Guards the division below. The box has already been moved by then; only its font stays as it
  // was.
  if (dpi <= 0) {
    QZLogger::getInstance()->log(QZ_LOG_ERROR, "QZUIInputWindow::resize() error.");
    return;
  }
  // Half the box's height, in twips (1/1440 inch) at the window's resolution, as points.
  int twips = ((bottom - top) * 1440 / 2) / dpi;
  cocos2d::FontFace face = cocos2d::TextLayout::mapFontName(_fontName);
  _control->setFont(face.family, twips / 20.0, face.bold);
}

// The pointer is not owned, so a listener must remove itself before it is destroyed. One added
// twice is called twice, and removeListener drops both entries.
void QZUIInputWindow::addListener(QZUIInputWindowListener* listener) { _listeners.push_back(listener); }

void QZUIInputWindow::removeListener(QZUIInputWindowListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

}  // namespace qz_client_ui
