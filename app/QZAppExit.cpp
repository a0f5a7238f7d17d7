#include "app/QZAppExit.h"

#include <unistd.h>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "filecomm/FCTempFolder.h"

namespace qzapp {

void endProcess(int exitCode) {
  qz_client::QZCCUClientConfig::getInstance()->flush();
  FCTempFolder::removeAll();
  // Last, so every line logged on the way out is on file.
  QZLogger::getInstance()->flush();
  _exit(exitCode);
}

}  // namespace qzapp
