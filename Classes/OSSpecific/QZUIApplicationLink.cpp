/*
 * Creates the Windows implementation on the first getInstance call and hands out that same object
 * afterwards.
 */
#include "Classes/OSSpecific/QZUIApplicationLink.h"

#include "Classes/OSSpecific/Win/QZUIApplicationLinkImplWin.h"

namespace qz_client_ui {

QZUIApplicationLink* QZUIApplicationLink::getInstance() {
  static QZUIApplicationLink* instance = new QZUIApplicationLinkImplWin();
  return instance;
}

}  // namespace qz_client_ui
