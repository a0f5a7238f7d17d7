/*
 * Cuts the text at its first blank and then at its first dot, so "4.6.0 words" gives "4.6.0" and
 * major 4.
 */
#include "probe/HalvikGlVersion.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool HalvikGlVersion::parse(const char* glVersion, HalvikGlVersion& out) {
  if (glVersion == nullptr) return false;
  const std::string text(glVersion);
  const std::string versionText = text.substr(0, text.find(' '));
  int major = 0;
  // Without a dot, find() answers npos and the whole text is taken.
  if (!parseMajor(versionText.substr(0, versionText.find('.')), major)) return false;
  out.versionText = versionText;
  out.openGl2OrLater = major >= 2;
  return true;
}

bool HalvikGlVersion::parseMajor(const std::string& majorText, int& major) {
  const char* start = majorText.c_str();
  char* end = nullptr;
  // strtol reports overflow through errno but doesn't clear it on success.
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  if (end == start) return false;
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  major = static_cast<int>(value);
  return true;
}
