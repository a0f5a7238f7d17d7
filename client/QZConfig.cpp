/*
 * Keeps settings as fixed-size text buffers that start at their defaults, are overlaid from an INI
 * file by load and written back by flush. Lookups walk the table without the lock, which guards
 * only the value buffers, so every entry must be added before other threads start reading. File
 * access goes through one path computed on first use, and an empty path means there is nowhere to
 * save.
 */
#include "client/QZConfig.h"

#include <algorithm>
#include <cstring>

#include "client/QZAppDataPath.h"
#include "client/QZLogger.h"
#include "platform/os/OsIniFile.h"

namespace qz {
namespace {

constexpr const char* kSection = "QZConfig";
constexpr const char* kNotFound = "NOTFOUND";

// Copies `text` into a 256-byte field, cut at 255 characters.
void copyField(char* field, const char* text) {
  // A 300-character text keeps its first 255 characters, and the terminator goes to index 255, the
  // last byte.
  const size_t length = std::min(std::strlen(text), QZ_CONFIG_TEXT_SIZE - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

std::string computeDirectoryPath() {
  std::string data = getAppDataPath();
  if (data.empty()) return std::string();
  std::replace(data.begin(), data.end(), '\\', '/');
  return data + "/Mardo/KRTClient/conf";
}

}  // namespace

const char* QZConfig::getDirectoryPath() {
  static const std::string path = computeDirectoryPath();
  return path.c_str();
}

const char* QZConfig::getFilePath() {
  // An empty directory gives an empty path rather than "/QZConfig.ini", which flush tests before
  // touching the disk.
  static const std::string path = *getDirectoryPath() ? std::string(getDirectoryPath()) + "/QZConfig.ini" : "";
  return path.c_str();
}

void QZConfig::addEntry(const char* key, const char* defaultValue, QZConfigValueType type, bool stored) {
  // Each entry has its own allocation, so pointers returned by find stay valid when the vector
  // grows.
  auto entry = std::make_unique<QZConfigEntry>();
  copyField(entry->section, kSection);
  copyField(entry->key, key);
  copyField(entry->value, defaultValue);
  copyField(entry->defaultValue, defaultValue);
  entry->type = type;
  entry->stored = stored ? 1 : 0;
  entry->reserved = 0;
  entries_.push_back(std::move(entry));
}

QZConfigEntry* QZConfig::find(const char* name) const {
  if (!name) return nullptr;
  for (const auto& entry : entries_) {
    if (std::strcmp(entry->key, name) == 0) return entry.get();
  }
  return nullptr;
}

void QZConfig::setValue(const char* name, const char* text) {
  QZConfigEntry* entry = find(name);
  if (!entry) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZConfig::setValue", 645, "setting not found");
    return;
  }
  std::lock_guard<std::mutex> guard(storeLock_);
  copyField(entry->value, text ? text : "");
}

bool QZConfig::copyValue(const char* name, std::string* value) const {
  const QZConfigEntry* entry = find(name);
  if (!entry || !value) return false;
  std::lock_guard<std::mutex> guard(storeLock_);
  value->assign(entry->value);
  return true;
}

void QZConfig::load() {
  const std::optional<qzos::IniFile> file = qzos::IniFile::read(getFilePath());
  if (!file) return;
  std::lock_guard<std::mutex> guard(storeLock_);
  for (const auto& entry : entries_) {
    if (!entry->stored) continue;
    const std::optional<std::string> text = file->get(entry->section, entry->key);
    // An empty or "NOTFOUND" text leaves the current value in place, so a setting saved as empty
    // comes back as its default at the next start.
    if (text && !text->empty() && *text != kNotFound) copyField(entry->value, text->c_str());
  }
}

bool QZConfig::flush() {
  const std::string path = getFilePath();
  if (path.empty() || !qzos::touchFile(path)) {
    // The folder is created only after the first touch fails, then the touch is tried once more.
    if (!path.empty()) qzos::makeFolder(getDirectoryPath());
    if (path.empty() || !qzos::touchFile(path)) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZConfig::flush", 421, "failed to write to config file");
      return false;
    }
  }
  qzos::IniFile file = qzos::IniFile::read(path).value_or(qzos::IniFile::parse(""));
  {
    // The lock covers only the copying into the INI object, so readers on other threads don't wait
    // for the disk write below.
    std::lock_guard<std::mutex> guard(storeLock_);
    for (const auto& entry : entries_) {
      if (entry->stored) file.set(entry->section, entry->key, entry->value);
    }
  }
  if (!file.save(path)) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZConfig::flush", 438, "failed to write to config file");
    return false;
  }
  return true;
}

}  // namespace qz
