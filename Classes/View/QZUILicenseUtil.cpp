/*
 * Derives a library name from a licence file name by dropping the extension and then the prefix's
 * length, logging both results at debug level.
 */
#include "Classes/View/QZUILicenseUtil.h"

#include "Classes/Common/QZUICommon.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

const char QZUILicenseUtil::kLicenseFolder[] = "licences";
const std::string QZUILicenseUtil::kLicensePrefix = "LICENSE_";

std::string QZUILicenseUtil::getLicenseName(const std::string& fileName) {
  static const char kFunction[] = "qz_client_ui::QZUILicenseUtil::getLicenseName";
  QZLogger* logger = QZLogger::getInstance();
  const std::string withoutExtension = QZUICommon::getFileName(fileName);
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "tmp1:%s", withoutExtension.c_str());
  // The prefix has 8 characters, so "LICENSE_zlib" gives "zlib"; a name of 8 characters or fewer
  // gives an empty string.
  const std::string name =
      withoutExtension.size() > kLicensePrefix.size() ? withoutExtension.substr(kLicensePrefix.size()) : "";
  logger->logAt(QZ_LOG_DEBUG, kFunction, __LINE__, "tmp2:%s", name.c_str());
  return name;
}

}  // namespace qz_client_ui
