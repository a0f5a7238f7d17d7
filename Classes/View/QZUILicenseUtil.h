// QZUILicenseUtil: where the licence texts lie and how a licence file is named: the folder
// "licences" holds files named "LICENSE_" + the library's name + an extension. Stateless;
// main thread only (it logs).
#pragma once

#include <string>

namespace qz_client_ui {

class QZUILicenseUtil {
 public:
  QZUILicenseUtil() = delete;

  static const char kLicenseFolder[];
  static const std::string kLicensePrefix;

  // The library's name: the file name without its extension and without as many leading
  // characters as the prefix has, whether or not it begins with the prefix.
  static std::string getLicenseName(const std::string& fileName);
};

}  // namespace qz_client_ui
