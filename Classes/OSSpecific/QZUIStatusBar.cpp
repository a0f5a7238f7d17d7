#include "Classes/OSSpecific/QZUIStatusBar.h"

namespace qz_client_ui {

QZUIStatusBar* QZUIStatusBar::getInstance() {
  static QZUIStatusBar* instance = new QZUIStatusBar();
  return instance;
}

void QZUIStatusBar::setVisible(bool) {}

}  // namespace qz_client_ui
