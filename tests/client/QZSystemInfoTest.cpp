/*
 * Checks the system facts the client reports: language, free disk space, system version and device
 * name. The language is tested twice, once from locale texts alone and once through the
 * environment variables. The disk and name tests ask the system directly and compare.
 */
#include "client/QZSystemInfo.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <regex>

#include "platform/os/OsSystem.h"

using qz::QZSystemInfo;

TEST(QZSystemInfoTest, LanguageIndexFromLocaleTexts) {
  struct Case {
    const char* locale;
    int index;
  };
  // The part after a dot or @ does not change the result. Chinese is decided by region: TW, HK and
  // MO are traditional, SG and CN simplified. A language without an index gives kOther, while "C",
  // "POSIX" and an empty text count as English.
  const Case cases[] = {
      {"ja_JP", QZSystemInfo::kJapanese},
      {"zh_TW", QZSystemInfo::kChineseTraditional},
      {"zh_HK", QZSystemInfo::kChineseTraditional},
      {"zh_MO", QZSystemInfo::kChineseTraditional},
      {"zh_SG", QZSystemInfo::kChineseSimplified},
      {"zh_CN", QZSystemInfo::kChineseSimplified},
      {"zh_TW.UTF-8", QZSystemInfo::kChineseTraditional},
      {"ko_KR", QZSystemInfo::kOther},
      {"pt_BR", QZSystemInfo::kPortuguese},
      {"fr_FR.UTF-8", QZSystemInfo::kFrench},
      {"de_DE@euro", QZSystemInfo::kGerman},
      {"en_US.UTF-8", QZSystemInfo::kEnglish},
      {"it_IT", QZSystemInfo::kItalian},
      {"es_ES", QZSystemInfo::kSpanish},
      {"nl_NL", QZSystemInfo::kDutch},
      {"ru_RU", QZSystemInfo::kRussian},
      {"sv_SE", QZSystemInfo::kSwedish},
      {"pl_PL", QZSystemInfo::kPolish},
      {"xx_YY.UTF-8", QZSystemInfo::kOther},
      {"C", QZSystemInfo::kEnglish},
      {"C.UTF-8", QZSystemInfo::kEnglish},
      {"POSIX", QZSystemInfo::kEnglish},
      {"", QZSystemInfo::kEnglish},
  };
  for (const Case& c : cases) EXPECT_EQ(QZSystemInfo::languageFromLocale(c.locale), c.index) << c.locale;
}

TEST(QZSystemInfoTest, SystemLanguageFollowsTheLocaleVariablesInOrder) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  // An empty LC_ALL counts as not set, so LC_MESSAGES decides, ahead of LANG.
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(QZSystemInfo::getSystemLanguage(), QZSystemInfo::kJapanese);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(QZSystemInfo::getSystemLanguage(), QZSystemInfo::kGerman);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  // With the two stronger variables gone, LANG is the one left to decide.
  EXPECT_EQ(QZSystemInfo::getSystemLanguage(), QZSystemInfo::kFrench);
}

TEST(QZSystemInfoTest, AvailableDiskSizeIsInWholeMebibytes) {
  struct statvfs facts;
  ASSERT_EQ(statvfs(qzos::executableFolder().c_str(), &facts), 0);
  // Widened to 64 bits before multiplying, then shifted by 20 to drop the part below one mebibyte:
  // 1,000,000 blocks of 4096 bytes give 3906.25, so 3906.
  const double expected = static_cast<double>((static_cast<uint64_t>(facts.f_bavail) * facts.f_frsize) >> 20);
  const float size = QZSystemInfo::getAvailableDiskSize();
  // Going through an integer and back changes nothing only if the size has no fraction.
  EXPECT_EQ(size, static_cast<float>(static_cast<uint64_t>(size)));
  // Other programs may use the disk between the two readings, so 64 MiB of difference is accepted.
  EXPECT_NEAR(size, expected, 64.0);
}

TEST(QZSystemInfoTest, OsVersionIsMajorDotMinorAndCached) {
  const char* version = QZSystemInfo::getOSVersion();
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+)"))) << version;
  // Compares the pointers, not the text: a second call must return the same buffer.
  EXPECT_EQ(QZSystemInfo::getOSVersion(), version);
}

TEST(QZSystemInfoTest, DeviceNameIsTheHostName) {
  EXPECT_EQ(std::string(QZSystemInfo::getDeviceName()), qzos::hostName());
}
