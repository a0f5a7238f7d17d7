// qz::QZSystemInfo: facts about the machine the client runs on. Static operations, any
// thread; the OS version and device name are computed once and cached.
#pragma once

#include <string>

namespace qz {

class QZSystemInfo {
 public:
  // Language indices, the localizer's key to its language folders.
  enum Language {
    kEnglish = 0,
    kChineseSimplified = 1,
    kChineseTraditional = 2,
    kFrench = 3,
    kItalian = 4,
    kGerman = 5,
    kSpanish = 6,
    kDutch = 7,
    kRussian = 8,
    kJapanese = 9,
    kPortuguese = 10,
    kSwedish = 11,
    kPolish = 12,
    kOther = 13,
  };

  // Free space for the current user on the file system of the executable, in whole MiB;
  // 0 on failure.
  static float getAvailableDiskSize();
  // "major.minor" of the running kernel.
  static const char* getOSVersion();
  // The user's language as an index, from the locale environment.
  static int getSystemLanguage();
  // The language index for a locale text such as "ja_JP.UTF-8"; "C", "POSIX" and the
  // empty text give English.
  static int languageFromLocale(const std::string& locale);
  // The host name (at most 255 characters); empty on failure.
  static const char* getDeviceName();
};

}  // namespace qz
