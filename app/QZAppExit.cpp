#include "app/QZAppExit.h"

#include <unistd.h>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "filecomm/FCTempFolder.h"
#include "platform/win/QZWinFileDialog.h"

namespace qzapp {

void endProcess(int exitCode) {
  // Its cancel goes nowhere: no frame runs again to hand it on.
  qzwin::QZWinFileDialog::getInstance()->close();
  qz_client::QZCCUClientConfig::getInstance()->flush();
  FCTempFolder::removeAll();
  // Last, so every line logged on the way out is on file.
  QZLogger::getInstance()->flush();
  _exit(exitCode);
}

}  // namespace qzapp
