// QZUILocalizer: every text the UI shows, by text id, from "Localizable.strings" of the
// system's language. The key-to-text table is built from the file on first use and kept
// for the whole run; while the file is missing or empty, every lookup tries again.
// Main thread only (the table is built without a lock).
#pragma once

#include <map>
#include <string>

namespace qz_client_ui {

class QZUILocalizer {
 public:
  QZUILocalizer() = delete;

  // The text for `key`; the key itself when the table has no entry.
  static std::string getLocalizedString(const std::string& key);
  // The text of the id's key; "NO WORDS!!" for an id outside the text-id table.
  static std::string getLocalizedStringById(int textId);
  // Fills the table from the language file of the system language.
  static void makeLocalizedTable();
  // Drops the table and builds it again from the language file of the system language as it
  // is now (after the language or the resource folder changed).
  static void reloadLocalizedTable();

  // The language folder for a language index of qz::QZSystemInfo; "en.lproj" for any
  // unsupported index.
  static std::string getLanguageFolder(int languageIndex);
  // Text id to key, as the design tables' text ids are resolved.
  static const std::map<int, std::string>& getTextIdTable();

  static const char* const kUnknownTextId;
  static const char* const kFileName;

 private:
  // Appends `folder` to the engine's search paths unless it is listed already.
  static void addLanguageFolder(const std::string& folder);
  // The file's bytes up to the first NUL.
  static std::string readLanguageText();
};

}  // namespace qz_client_ui
