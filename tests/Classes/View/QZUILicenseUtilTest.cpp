// A licence file's listed name: its name without extension, less the prefix's 8 characters.
#include "Classes/View/QZUILicenseUtil.h"

#include <gtest/gtest.h>

namespace qz_client_ui {
namespace {

TEST(QZUILicenseUtilTest, TheNameLosesItsExtensionAndEightLeadingCharacters) {
  const struct {
    const char* file;
    const char* name;
  } cases[] = {
      {"LICENSE_zlib.txt", "zlib"},
      {"LICENSE_openh264", "openh264"},
      {"LICENSE_.txt", ""},
      {"LICENSE.txt", ""},
      // Without the prefix the first 8 characters go all the same.
      {"COPYING-libharu.txt", "libharu"},
      {"zlib.LICENSE.txt", "ENSE"},
  };
  for (const auto& c : cases) EXPECT_EQ(QZUILicenseUtil::getLicenseName(c.file), c.name) << c.file;
}

}  // namespace
}  // namespace qz_client_ui
