// qz::QZConfig: an ordered table of text settings, the stored ones loaded from and written
// to one INI file. Thread contract: the main thread is the only writer (setValue, load,
// flush) and may read the value buffers directly; other threads read through the copy
// operations, which take the store lock that every write holds.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qz {

enum QZConfigValueType { QZ_CONFIG_VALUE_NUMBER = 0, QZ_CONFIG_VALUE_SWITCH = 3, QZ_CONFIG_VALUE_TEXT = 4 };

constexpr size_t QZ_CONFIG_TEXT_SIZE = 256;

struct QZConfigEntry {
  char section[QZ_CONFIG_TEXT_SIZE];
  char key[QZ_CONFIG_TEXT_SIZE];
  char value[QZ_CONFIG_TEXT_SIZE];
  char defaultValue[QZ_CONFIG_TEXT_SIZE];
  int32_t type;
  uint8_t stored;
  uint8_t reserved;
};

class QZConfig {
 public:
  QZConfig() = default;
  QZConfig(const QZConfig&) = delete;
  QZConfig& operator=(const QZConfig&) = delete;

  // The entry whose key equals `name` exactly (case-sensitive); null for none or null.
  QZConfigEntry* find(const char* name) const;
  // Copies `text` (cut at 255 characters) into the named entry's value.
  void setValue(const char* name, const char* text);
  // Any thread: the named entry's value, copied under the store lock; false for no entry.
  bool copyValue(const char* name, std::string* value) const;

  void load();
  // One atomic rewrite of the file with every stored entry; false after logging a failure.
  bool flush();

  // <data>/Mardo/KRTClient/conf, empty without a data folder; computed once.
  static const char* getDirectoryPath();
  static const char* getFilePath();

 protected:
  void addEntry(const char* key, const char* defaultValue, QZConfigValueType type, bool stored);

 private:
  std::vector<std::unique_ptr<QZConfigEntry>> entries_;
  mutable std::mutex storeLock_;
};

}  // namespace qz
