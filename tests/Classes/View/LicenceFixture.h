// Test helper: licence display switched on for the settings screen, and a licence manager that
// lists licence files the test writes into a folder of its own, which the file utilities
// search. Both are put back on destruction.
#pragma once

#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUILicenseManager.h"
#include "cocos2d.h"
#include "tests/Classes/OSSpecific/SettableViewState.h"
#include "tests/support/TestSupport.h"

namespace qztest {

class FixtureLicenseManager : public qz_client_ui::QZUILicenseManager {
 public:
  std::vector<std::string> getLicenseFileList(const std::string& folderName) override {
    askedFolders.push_back(folderName);
    return files;
  }
  std::vector<std::string> files;
  std::vector<std::string> askedFolders;
};

class LicenceFixture {
 public:
  LicenceFixture() : installed_(&flags_) {
    flags_.licenseDisplay = true;
    qz_client_ui::QZUILicenseManager::setInstance(&manager);
    cocos2d::FileUtils::getInstance()->addSearchPath(folder_.path());
  }
  ~LicenceFixture() { qz_client_ui::QZUILicenseManager::setInstance(nullptr); }
  LicenceFixture(const LicenceFixture&) = delete;
  LicenceFixture& operator=(const LicenceFixture&) = delete;

  // Writes licence file `name` and lists it after the others.
  void add(const std::string& name, const std::string& text) {
    writeFile(folder_.file(name), text);
    manager.files.push_back(name);
  }

  FixtureLicenseManager manager;

 private:
  SettableViewState flags_;
  InstalledViewState installed_;
  TempDir folder_;
};

}  // namespace qztest
