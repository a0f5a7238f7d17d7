#include "probe/HalvikGlVersion.h"

#include <gtest/gtest.h>

TEST(HalvikGlVersionTest, ReadsTheVersionNumberAndTheMajorNumber) {
  struct Case {
    const char* glVersion;  // null: the driver gave no text
    bool parsed;
    const char* versionText;
    bool openGl2OrLater;
  };
  const Case cases[] = {
      {"4.6.0 vendor words", true, "4.6.0", true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true, "4.5", true},
      {"1.1.0", true, "1.1.0", false},
      {"2.0", true, "2.0", true},
      {"3", true, "3", true},
      {"12.1.2 big", true, "12.1.2", true},
      {"2abc.1", true, "2abc.1", true},  // digits up to the first other character
      {"\t3.0", true, "\t3.0", true},    // leading white space is skipped, a tab is no blank
      {"-3.0", true, "-3.0", false},
      {"OpenGL ES 3.2", false, "", false},
      {"Mesa", false, "", false},
      {" 4.6", false, "", false},  // nothing before the first blank
      {"", false, "", false},
      {nullptr, false, "", false},
      {".5", false, "", false},
      {"2147483647.0", true, "2147483647.0", true},
      {"2147483648.0", false, "", false},
      {"-2147483649.0", false, "", false},
      {"99999999999999999999999.1", false, "", false},
  };
  for (const Case& c : cases) {
    HalvikGlVersion version;
    const char* name = c.glVersion ? c.glVersion : "(none)";
    EXPECT_EQ(HalvikGlVersion::parse(c.glVersion, version), c.parsed) << name;
    EXPECT_EQ(version.versionText, c.versionText) << name;
    EXPECT_EQ(version.openGl2OrLater, c.openGl2OrLater) << name;
  }
}
