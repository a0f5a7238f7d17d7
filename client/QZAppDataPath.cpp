/*
 * Passes on the platform layer's folder, or nothing from 260 bytes up, as the terminator needs
 * room.
 */
#include "client/QZAppDataPath.h"

#include "platform/os/OsSystem.h"

namespace qz {

std::string getAppDataPath() {
  std::string folder = qzos::appDataFolder();
  if (folder.size() >= QZ_MAX_PATH) return std::string();
  return folder;
}

}  // namespace qz
