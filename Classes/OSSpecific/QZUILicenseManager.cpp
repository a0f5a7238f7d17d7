/*
 * Hands out the installed manager or else a built-in one whose list is empty; installing only sets
 * a pointer, so null brings back the same built-in object.
 */
#include "Classes/OSSpecific/QZUILicenseManager.h"

namespace qz_client_ui {

namespace {

QZUILicenseManager* g_installed = nullptr;

}  // namespace

QZUILicenseManager* QZUILicenseManager::getInstance() {
  static QZUILicenseManager* platform = new QZUILicenseManager();
  return g_installed != nullptr ? g_installed : platform;
}

void QZUILicenseManager::setInstance(QZUILicenseManager* manager) { g_installed = manager; }

std::vector<std::string> QZUILicenseManager::getLicenseFileList(const std::string&) { return {}; }

}  // namespace qz_client_ui
