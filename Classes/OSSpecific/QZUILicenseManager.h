// QZUILicenseManager: the open-source licence texts the settings screen lists. This platform
// ships none, so its manager answers an empty list. Tests install a manager of their own
// with setInstance. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace qz_client_ui {

class QZUILicenseManager {
 public:
  // The installed manager, or this platform's, created on first use. Never null.
  static QZUILicenseManager* getInstance();
  // Installs `manager` (not owned); null puts this platform's back.
  static void setInstance(QZUILicenseManager* manager);

  // The licence files' names in the resource folder `folderName`.
  virtual std::vector<std::string> getLicenseFileList(const std::string& folderName);
  virtual ~QZUILicenseManager() = default;
};

}  // namespace qz_client_ui
