// Reads the driver's GL_VERSION text the way Halvik records it: the version number part (the
// text up to its first blank) and whether its major number is 2 or more.
// Pure functions; any thread.
#pragma once

#include <string>

struct HalvikGlVersion {
  std::string versionText;      // "4.6.0" of "4.6.0 vendor words"
  bool openGl2OrLater = false;  // major number 2 or more

  // False when the text is missing, or its major part is not a decimal number in the int
  // range; `out` is then left as it was.
  static bool parse(const char* glVersion, HalvikGlVersion& out);

  // The decimal conversion of the standard library's string-to-int: leading white space
  // skipped, an optional sign, digits up to the first other character. False for no digits
  // and for a number outside the int range.
  static bool parseMajor(const std::string& majorText, int& major);
};
