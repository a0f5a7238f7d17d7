#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"

#include <algorithm>

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "Classes/OSSpecific/Win/QZUIMainWindow.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLViewImpl.h"
#include "platform/win/QZWinMainWindow.h"
#include "platform/win/QZWinMessageBus.h"
#include "platform/win/QZWinScreenMetrics.h"

namespace qz_client_ui {

namespace {

constexpr float kDesignWidth = 2048.0f;
constexpr float kDesignHeight = 1536.0f;

}  // namespace

QZUIMessageReceiver* QZUIMessageReceiver::getInstance() {
  static QZUIMessageReceiver* instance = new QZUIMessageReceiver();
  return instance;
}

bool QZUIMessageReceiver::init() {
  QZLogger::getInstance()->log(QZ_LOG_DEBUG, "QZUIMainWindow::init");
  auto* view = dynamic_cast<cocos2d::GLViewImpl*>(cocos2d::Director::getInstance()->getOpenGLView());
  qzwin::QZWinMainWindow* window = qzwin::QZWinMainWindow::attach(view);
  if (window == nullptr) {
    QZUI_LOG_ERROR("QZUIMessageReceiver::init");
    return false;
  }
  // Before the design tables are first built: their creation decides the wide layout from it.
  // setInstance does not own the metrics, which stay for the whole run.
  static qzwin::QZWinScreenMetrics* metrics = new qzwin::QZWinScreenMetrics(window);
  QZUIScreenMetrics::setInstance(metrics);
  return initWithHandle(window->getHandle());
}

bool QZUIMessageReceiver::initWithHandle(HWND window) {
  if (_mainWindow != nullptr) {
    // A second take-over would make the receiver its own previous procedure.
    QZUI_LOG_ERROR("QZUIMessageReceiver::initWithHandle");
    return _mainWindow == window;
  }
  cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
  if (view != nullptr) view->setDesignResolutionSize(kDesignWidth, kDesignHeight, cocos2d::ResolutionPolicy::SHOW_ALL);
  _mainWindow = window;
  _previousProcedure = qzwin::QZWinMessageBus::getInstance()->setWindowProc(window, &QZUIMainWindow::overrideWndProc);
  return true;
}

int QZUIMessageReceiver::addListener(QZUIWindowMessageListener* listener) {
  _listeners.push_back(listener);
  return ++_lastListenerId;
}

void QZUIMessageReceiver::removeListener(QZUIWindowMessageListener* listener) {
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

bool QZUIMessageReceiver::isListening(QZUIWindowMessageListener* listener) const {
  return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

LRESULT QZUIMessageReceiver::notifyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A listener may remove another (or itself) while being called: walk a copy and skip the
  // ones gone since, which may already be destroyed.
  std::vector<QZUIWindowMessageListener*> listeners = _listeners;
  for (QZUIWindowMessageListener* listener : listeners) {
    if (isListening(listener)) listener->notifyWindowMessage(window, message, wParam, lParam);
  }
  return qzwin::QZWinMessageBus::callWindowProc(_previousProcedure, window, message, wParam, lParam);
}

}  // namespace qz_client_ui
