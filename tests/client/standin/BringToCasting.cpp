#include "tests/client/standin/BringToCasting.h"

#include <chrono>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/support/TestSupport.h"

namespace qzstandin {

bool bringToCasting() {
  qz_client::QZCCUClientConfig::getInstance();
  qz_client::QZCCUQZControl* control = qz_client::QZCCUQZControl::getInstance();
  if (control->isCasting()) return true;
  setOnConnect({notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  control->start();
  return qztest::waitUntil([control] { return control->isCasting(); }, std::chrono::milliseconds(10000));
}

}  // namespace qzstandin
