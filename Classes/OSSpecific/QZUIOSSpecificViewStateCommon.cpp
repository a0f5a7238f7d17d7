/*
 * Creates the platform's flags together with their holder and keeps them while others are
 * installed, since installing only sets a pointer that each query looks at first.
 */
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"

#include "Classes/OSSpecific/Win/QZUIOSSpecificViewStateImplWin.h"

namespace qz_client_ui {

QZUIOSSpecificViewStateCommon::QZUIOSSpecificViewStateCommon()
    : platform_(std::make_unique<QZUIOSSpecificViewStateImplWin>()) {}

QZUIOSSpecificViewStateCommon* QZUIOSSpecificViewStateCommon::getInstance() {
  static QZUIOSSpecificViewStateCommon instance;
  return &instance;
}

void QZUIOSSpecificViewStateCommon::setInstance(QZUIOSSpecificViewState* flags) { getInstance()->installed_ = flags; }

}  // namespace qz_client_ui
