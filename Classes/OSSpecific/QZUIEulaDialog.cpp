/*
 * Hands out one shared dialog object whose show returns at once without displaying anything.
 */
#include "Classes/OSSpecific/QZUIEulaDialog.h"

namespace qz_client_ui {

QZUIEulaDialog* QZUIEulaDialog::getInstance() {
  static QZUIEulaDialog* instance = new QZUIEulaDialog();
  return instance;
}

void QZUIEulaDialog::show() {}

}  // namespace qz_client_ui
