// QZUIGestureRecognizerCommon: the process-wide gesture recogniser. It owns this platform's
// part, which reports pinch and pan events here, and hands each event to its listeners in
// registration order. Created on first use, never destroyed in the program. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Classes/OSSpecific/QZUIGestureRecognizer.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommonListener.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerListener.h"

namespace qz_client_ui {

class QZUIGestureRecognizerCommon : public QZUIGestureRecognizerListener {
 public:
  // Creates the instance and its platform part (initialised) on first use.
  static QZUIGestureRecognizerCommon* getInstance();

  ~QZUIGestureRecognizerCommon() override;

  void addListener(QZUIGestureRecognizerCommonListener* listener);
  void removeListener(QZUIGestureRecognizerCommonListener* listener);
  // The board screen turns it on exactly while the move tool is selected.
  void setOneFingerPan(bool enabled);

  void notifyGesture(int type, QZUIGestureEventParam* param) override;

 private:
  QZUIGestureRecognizerCommon();
  bool isListening(QZUIGestureRecognizerCommonListener* listener) const;

  std::vector<QZUIGestureRecognizerCommonListener*> _listeners;
  std::unique_ptr<QZUIGestureRecognizer> _platform;
};

}  // namespace qz_client_ui
