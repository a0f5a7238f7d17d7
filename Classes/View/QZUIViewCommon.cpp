/*
 * Gives the defaults for a view that handles nothing itself: each call climbs one parent, and an
 * override on the way can stop it.
 */
#include "Classes/View/QZUIViewCommon.h"

namespace qz_client_ui {

void QZUIViewCommon::relayQZUI(int, void*) {}

bool QZUIViewCommon::notifyQZUI(int requestCode, QZUIControlParam* param) {
  return parent_ != nullptr && parent_->notifyQZUI(requestCode, param);
}

bool QZUIViewCommon::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  return parent_ != nullptr && parent_->notifyGetQZUI(queryCode, param);
}

}  // namespace qz_client_ui
