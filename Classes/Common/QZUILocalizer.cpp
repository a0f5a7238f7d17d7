/*
 * Resolves a text id to a key and the key to a text, loading the shared table on demand. Loading
 * first puts the language folder on the engine's search paths, then reads the file by its bare
 * name and hands the text to the parser. A failed load leaves the table as it was, and a lookup
 * then falls back to the key, so callers get a string in either case.
 */
#include "Classes/Common/QZUILocalizer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Classes/Common/QZUILocalizableStrings.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "client/QZSystemInfo.h"
#include "cocos2d.h"

namespace qz_client_ui {

const char* const QZUILocalizer::kUnknownTextId = "NO WORDS!!";
const char* const QZUILocalizer::kFileName = "Localizable.strings";

namespace {

const char* const kSourceFile = "..\\Classes\\Common\\QZUILocalizer";

// Indexed by qz::QZSystemInfo::Language.
const char* const kLanguageFolders[] = {
    "en.lproj", "zh-Hans.lproj", "zh-Hant.lproj", "fr.lproj", "it.lproj", "de.lproj", "es.lproj",
    "nl.lproj", "ru.lproj",      "ja.lproj",      "pt.lproj", "sv.lproj", "pl.lproj",
};

// Some ids share a key: 6 and 13 both lead to STR_BTN_CM_001, so changing that entry in a language
// file changes both texts. A key without an entry in the file is shown as it stands.
const std::map<int, std::string> kTextIdTable = {
    {0, "STR_FS_KRT_APPS_NAME"},
    {1, "STR_STT_CM_002"},
    {2, "STR_LBL_06_003"},
    {3, "STR_BTN_06_002"},
    {4, "STR_APPS_ERR_NOT_CONNECT_NETWORK_CAPTION"},
    {5, "STR_LBL_06_001"},
    {6, "STR_BTN_CM_001"},
    {7, "STR_APPS_ERR_PASSCODE_CAPTION"},
    {8, "STR_APPS_ERR_NETWORK_CAPTION"},
    {9, "STR_APPS_ERR_CAPACITY_SHORTAGE_CAPTION"},
    {10, "STR_APPS_ERR_CAPACITY_OVER_CAPTION"},
    {11, "STR_APPS_WARN_LAG_CAPTION"},
    {12, "STR_APPS_WARN_LAG_DETAIL"},
    {13, "STR_BTN_CM_001"},
    {14, "STR_APPS_ERR_OLD_CLIENT_CAPTION"},
    {15, "STR_APPS_ERR_OLD_KRT_CAPTION"},
    {16, "STR_APPS_UPDATE_CAPTION"},
    {17, "STR_APPS_UPDATE_DETAILS"},
    {18, "STR_APPS_UPDATE_CANCEL"},
    {19, "STR_APPS_UPDATE_OK"},
    {20, "STR_REMOTE_WB_DIFFERENT_VER_CONNECT_CAPTION"},
    {21, "STR_APPS_WARN_VERSION"},
    {22, "STR_BTN_CM_002"},
    {23, "STR_BTN_06_002"},
    {24, "STR_LBL_08_005"},
    {25, "STR_LBL_08_026"},
    {26, "REGISTER_DATA_UPLOADING"},
    {27, "STR_APPS_ERR_FILE_LOAD"},
    {28, "STR_APPS_ERR_FILE_SELECT"},
    {29, "STR_APPS_ERR_FILE_FORMAT"},
    {30, "STR_APPS_ERR_FILE_SEND"},
    {31, "STR_APPS_ERR_FILE_SIZE"},
    {32, "STR_SETTINGS"},
    {33, "STR_APPS_SETTING_LOW_QUALITY"},
    {34, "STR_LBL_08_005"},
    {35, "STR_APPS_ERR_UPLOAD_NOT_CONNECT"},
    {36, "Uplocal_Label"},
    {37, "STR_BTN_CM_002"},
    {38, "STR_APPS_UPLOAD_COMFIRMATION"},
    {39, ""},
};

// The static inside the function is built at the first call, so the table exists whenever a lookup
// reaches it.
QZUILocalizableStrings::Table& keyTable() {
  static QZUILocalizableStrings::Table table;
  return table;
}

}  // namespace

std::string QZUILocalizer::getLocalizedString(const std::string& key) {
  // An empty table counts as not loaded; there is no separate flag.
  if (keyTable().empty()) makeLocalizedTable();
  const auto found = keyTable().find(key);
  return found == keyTable().end() ? key : found->second;
}

std::string QZUILocalizer::getLocalizedStringById(int textId) {
  const auto found = kTextIdTable.find(textId);
  if (found == kTextIdTable.end()) return kUnknownTextId;
  return getLocalizedString(found->second);
}

void QZUILocalizer::makeLocalizedTable() {
  // The folder has to be listed before the read, because the file name carries no folder of its
  // own.
  addLanguageFolder(getLanguageFolder(qz::QZSystemInfo::getSystemLanguage()));
  const std::string text = readLanguageText();
  if (text.empty()) return;
  QZUILocalizableStrings::parse(text, keyTable());
}

void QZUILocalizer::reloadLocalizedTable() {
  // Clearing must come first: the parser never overwrites a key, so the old texts would otherwise
  // stay.
  keyTable().clear();
  makeLocalizedTable();
}

std::string QZUILocalizer::getLanguageFolder(int languageIndex) {
  const int count = static_cast<int>(sizeof(kLanguageFolders) / sizeof(kLanguageFolders[0]));
  // With 13 folders, index 3 gives "fr.lproj", while -1 and 13 both fall back to entry 0. A new
  // folder goes at the position of its language index; the count follows by itself.
  return kLanguageFolders[languageIndex >= 0 && languageIndex < count ? languageIndex : 0];
}

const std::map<int, std::string>& QZUILocalizer::getTextIdTable() { return kTextIdTable; }

void QZUILocalizer::addLanguageFolder(const std::string& folder) {
  cocos2d::FileUtils* fileUtils = cocos2d::FileUtils::getInstance();
  // The engine lists a relative folder resolved against its resource root, with a slash.
  const std::string listed = fileUtils->getDefaultResourceRootPath() + folder + "/";
  const std::vector<std::string> paths = fileUtils->getSearchPaths();
  // Loading is repeated while the table stays empty, and without this check each attempt would
  // append the folder again.
  if (std::find(paths.begin(), paths.end(), listed) != paths.end()) return;
  fileUtils->addSearchPath(folder);
}

std::string QZUILocalizer::readLanguageText() {
  cocos2d::FileUtils* fileUtils = cocos2d::FileUtils::getInstance();
  // A missing file is the normal state before the language folder exists: not worth a log line.
  if (!fileUtils->isFileExist(kFileName)) return std::string();
  const cocos2d::Data data = fileUtils->getDataFromFile(kFileName);
  if (data.isNull()) return std::string();
  const char* bytes = reinterpret_cast<const char*>(data.getBytes());
  try {
    // The length is capped at the data size, as the bytes need not end in a NUL. The string is a
    // copy, so it outlives `data`.
    return std::string(bytes, strnlen(bytes, data.getSize()));
  } catch (const std::bad_alloc&) {
    // Running out of memory is logged and then treated like a missing file.
    QZUIParamCheck::logError("qz_client_ui::QZUILocalizer::makeLocalizedTable", kSourceFile, __LINE__);
    return std::string();
  }
}

}  // namespace qz_client_ui
