/*
 * Answers questions about the machine by asking the platform layer and shaping the result for
 * callers. The language path takes the locale text, splits it into language and region, and maps
 * these to an index, with Chinese decided by region and the others by table. The two text answers
 * sit in function-local statics, which keeps the returned pointers valid after the call.
 */
#include "client/QZSystemInfo.h"

#include <strings.h>

#include <string>

#include "client/QZLogger.h"
#include "platform/os/OsSystem.h"

namespace qz {
namespace {

struct LanguageEntry {
  const char* code;
  int index;
};

// Chinese has no row because its index depends on the region as well.
const LanguageEntry kLanguages[] = {
    {"en", QZSystemInfo::kEnglish}, {"fr", QZSystemInfo::kFrench},   {"it", QZSystemInfo::kItalian},
    {"de", QZSystemInfo::kGerman},  {"es", QZSystemInfo::kSpanish},  {"nl", QZSystemInfo::kDutch},
    {"ru", QZSystemInfo::kRussian}, {"ja", QZSystemInfo::kJapanese}, {"pt", QZSystemInfo::kPortuguese},
    {"sv", QZSystemInfo::kSwedish}, {"pl", QZSystemInfo::kPolish},
};

const char* const kTraditionalChineseRegions[] = {"TW", "HK", "MO"};

// "zh_TW.UTF-8@euro" -> language "zh", region "TW".
void splitLocale(const std::string& locale, std::string& language, std::string& region) {
  // Cuts the encoding and modifier first; when a mark is absent, npos makes substr take the whole
  // text.
  const std::string name = locale.substr(0, locale.find_first_of(".@"));
  const size_t separator = name.find_first_of("_-");
  language = name.substr(0, separator);
  region = separator == std::string::npos ? std::string() : name.substr(separator + 1);
}

int chineseIndex(const std::string& region) {
  for (const char* traditional : kTraditionalChineseRegions) {
    if (strcasecmp(region.c_str(), traditional) == 0) return QZSystemInfo::kChineseTraditional;
  }
  // Any other region, or none as in plain "zh", counts as simplified.
  return QZSystemInfo::kChineseSimplified;
}

}  // namespace

float QZSystemInfo::getAvailableDiskSize() {
  const auto bytes = qzos::availableDiskBytes(qzos::executableFolder());
  if (!bytes) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZSystemInfo::getAvailableDiskSize", 255,
                                   "getAvailableDiskSize() failed.");
    return 0.0f;
  }
  // The shift drops the fraction before the conversion: 5,767,168 bytes are 5.5 MiB and give 5.0.
  return static_cast<float>(*bytes >> 20);
}

const char* QZSystemInfo::getOSVersion() {
  static const std::string version = qzos::kernelVersion();
  return version.c_str();
}

int QZSystemInfo::getSystemLanguage() { return languageFromLocale(qzos::localeText()); }

int QZSystemInfo::languageFromLocale(const std::string& locale) {
  std::string language;
  std::string region;
  splitLocale(locale, language, region);
  // The encoding is already gone, so "C.UTF-8" arrives as "C" and gives English too.
  if (language.empty() || language == "C" || language == "POSIX") return kEnglish;
  if (strcasecmp(language.c_str(), "zh") == 0) return chineseIndex(region);
  for (const LanguageEntry& entry : kLanguages) {
    if (strcasecmp(language.c_str(), entry.code) == 0) return entry.index;
  }
  // A language without a row, such as "ko_KR", ends here and does not fall back to English.
  return kOther;
}

const char* QZSystemInfo::getDeviceName() {
  // The lambda runs once, so a failure is logged once and the empty name is kept for later calls.
  static const std::string name = [] {
    std::string host = qzos::hostName();
    if (host.empty()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZSystemInfo::getDeviceName", 189,
                                     "QZSystemInfo::getDeviceName() failed.");
    }
    return host.substr(0, 255);
  }();
  return name.c_str();
}

}  // namespace qz
