/*
 * Relays gesture events from the platform recogniser to the listeners registered at that moment.
 * The constructor builds the platform part with this object as its owner and then starts it;
 * events come in through notifyGesture and go out over a copy of the listener list.
 * setOneFingerPan travels the other way, down to the platform part.
 */
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"

#include <algorithm>

#include "Classes/OSSpecific/Win/QZUIGestureRecognizerImplWin.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "client/QZLogger.h"
#include "platform/win/QZWinMainWindow.h"

namespace qz_client_ui {

QZUIGestureRecognizerCommon* QZUIGestureRecognizerCommon::getInstance() {
  static QZUIGestureRecognizerCommon* instance = new QZUIGestureRecognizerCommon();
  return instance;
}

QZUIGestureRecognizerCommon::QZUIGestureRecognizerCommon()
    : _platform(std::make_unique<QZUIGestureRecognizerImplWin>(this, QZUIMessageReceiver::getInstance(),
                                                               qzwin::QZWinMainWindow::getInstance())) {
  _platform->init();
}

QZUIGestureRecognizerCommon::~QZUIGestureRecognizerCommon() = default;

void QZUIGestureRecognizerCommon::addListener(QZUIGestureRecognizerCommonListener* listener) {
  _listeners.push_back(listener);
}

void QZUIGestureRecognizerCommon::removeListener(QZUIGestureRecognizerCommonListener* listener) {
  // Takes out every entry equal to `listener`, so one added twice is gone after a single call; an
  // unknown one changes nothing.
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void QZUIGestureRecognizerCommon::setOneFingerPan(bool enabled) {
  QZLogger::getInstance()->log(QZ_LOG_DEBUG, "QZUIGestureRecognizerCommon#setOneFingerPan: %d", enabled ? 1 : 0);
  _platform->setOneFingerPan(enabled);
}

bool QZUIGestureRecognizerCommon::isListening(QZUIGestureRecognizerCommonListener* listener) const {
  return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

void QZUIGestureRecognizerCommon::notifyGesture(int type, QZUIGestureEventParam* param) {
  // A listener may remove another (the board screen leaving) while being called.
  std::vector<QZUIGestureRecognizerCommonListener*> listeners = _listeners;
  for (QZUIGestureRecognizerCommonListener* listener : listeners) {
    // Asks the live list, not the copy: if A removes B during its call, B is skipped. A listener
    // added during the call waits for the next event.
    if (isListening(listener)) listener->notifyGesture(type, param);
  }
}

}  // namespace qz_client_ui
