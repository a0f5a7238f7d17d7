// Halvik's own small registry: every key is a folder below the hive's root folder
// (<data>/Mardo/registry/HKEY_CURRENT_USER), sub-keys are sub-folders, and a key's values,
// each with its type and exact bytes, live in one file that every change replaces atomically.
// One handle belongs to one thread; the probe is single-threaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum : uint32_t { HALVIK_REG_SZ = 1, HALVIK_REG_DWORD = 4 };

class HalvikRegistryKey {
 public:
  // The current user's hive below the data folder (${XDG_CONFIG_HOME:-$HOME/.config});
  // empty when there is no data folder.
  static std::string currentUserRoot();

  // Opens `subKey` ("Software\\MARDO\\JX\\OpenGL") below the hive folder `root`, creating every
  // missing key on the way. False when a key cannot be created or its values cannot be read.
  bool create(const std::string& root, const std::string& subKey);
  bool isOpen() const { return open_; }

  // Each change is written through before it returns; false when it could not be.
  bool setValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& data);
  bool setDword(const std::string& name, uint32_t value);
  // Stores the text's bytes without a terminating zero.
  bool setString(const std::string& name, const std::string& text);
  // A missing value is no error.
  bool deleteValue(const std::string& name);
  bool queryValue(const std::string& name, uint32_t& type, std::vector<uint8_t>& data) const;
  void close();

  static const char* const kValuesFileName;

 private:
  struct Value {
    uint32_t type;
    std::vector<uint8_t> data;
  };

  bool load();
  bool save() const;

  bool open_ = false;
  std::string valuesPath_;
  std::map<std::string, Value> values_;
};
