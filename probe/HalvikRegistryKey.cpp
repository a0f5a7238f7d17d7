/*
 * Stores registry keys as folders and keeps the open key's values in memory as a copy of its
 * values file. create() builds the folders and loads that file, and it must succeed before values
 * can be read or changed. Every change rewrites the whole file through a temporary sibling, and
 * the copy in memory is put back when the write fails. Names and data are written in hex, so
 * blanks and line breaks inside them can't disturb the line format.
 */
#include "probe/HalvikRegistryKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

const char* const HalvikRegistryKey::kValuesFileName = "values.reg";

namespace {

const char kHexDigits[] = "0123456789abcdef";

std::string toHex(const std::string& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0f];
  }
  return hex;
}

int hexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  // Upper-case digits are refused; toHex() writes lower case only.
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool fromHex(const std::string& hex, std::string& bytes) {
  // Two digits make one byte, so an odd length means a damaged field. An empty text is valid and
  // gives no bytes.
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigitValue(hex[i]);
    const int low = hexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// A key name becomes one folder name, so it must not climb out of its parent, span several levels
// or collide with the values file.
bool isUsableKeyName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name != HalvikRegistryKey::kValuesFileName;
}

bool makeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  struct stat info;
  // An existing path counts as success only if it is a folder; a link to a folder passes because
  // stat() follows it.
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates `path` and every missing folder above it.
bool makeFolders(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/a/b/c" makes "/a", "/a/b" and, after the
  // loop, "/a/b/c".
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (!makeFolder(path.substr(0, slash))) return false;
  }
  return makeFolder(path);
}

bool writeAll(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    // A write may be interrupted or take only part of the bytes, so the loop carries on from the
    // count written so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Writes a sibling file, flushes it to disk and renames it over `path`, so a reader sees
// either the old values or the new ones.
bool replaceFile(const std::string& path, const std::string& content) {
  // The sibling is in the same folder because rename() replaces a file atomically only within one
  // file system.
  const std::string temporary = path + ".tmp." + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = writeAll(fd, content) && fsync(fd) == 0;
  // The order matters: the descriptor is closed in every case, and the rename runs only after a
  // full, flushed write. Any failure removes the temporary file and leaves the old one untouched.
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string HalvikRegistryKey::currentUserRoot() {
  std::string data;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // A relative path is passed over, as create() accepts only absolute roots.
  if (configHome != nullptr && configHome[0] == '/') {
    data = configHome;
  } else if (home != nullptr && home[0] == '/') {
    data = std::string(home) + "/.config";
  } else {
    return std::string();
  }
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data + "/Mardo/registry/HKEY_CURRENT_USER";
}

bool HalvikRegistryKey::create(const std::string& root, const std::string& subKey) {
  close();
  if (root.empty() || root[0] != '/') return false;
  std::string folder = root;
  std::istringstream names(subKey);
  std::string name;
  while (std::getline(names, name, '\\')) {
    // Names are checked before any folder is made, so a bad one leaves nothing on disk.
    if (!isUsableKeyName(name)) return false;
    folder += "/" + name;
  }
  if (!makeFolders(folder)) return false;
  valuesPath_ = folder + "/" + kValuesFileName;
  if (!load()) return false;
  open_ = true;
  return true;
}

bool HalvikRegistryKey::setValue(const std::string& name, uint32_t type, const std::vector<uint8_t>& data) {
  if (!open_) return false;
  std::map<std::string, Value> changed = values_;
  changed[name] = Value{type, data};
  // save() writes values_, so the changed map is swapped in first; after a failed save the second
  // swap brings the old values back.
  std::swap(values_, changed);
  if (save()) return true;
  std::swap(values_, changed);
  return false;
}

bool HalvikRegistryKey::setDword(const std::string& name, uint32_t value) {
  // Lowest byte first whatever the machine's own order: 1 is stored as 01 00 00 00.
  const std::vector<uint8_t> littleEndian = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return setValue(name, HALVIK_REG_DWORD, littleEndian);
}

bool HalvikRegistryKey::setString(const std::string& name, const std::string& text) {
  return setValue(name, HALVIK_REG_SZ, std::vector<uint8_t>(text.begin(), text.end()));
}

bool HalvikRegistryKey::deleteValue(const std::string& name) {
  if (!open_) return false;
  auto found = values_.find(name);
  // Nothing to remove, so the file isn't rewritten.
  if (found == values_.end()) return true;
  Value removed = found->second;
  values_.erase(found);
  if (save()) return true;
  values_[name] = removed;
  return false;
}

bool HalvikRegistryKey::queryValue(const std::string& name, uint32_t& type, std::vector<uint8_t>& data) const {
  if (!open_) return false;
  auto found = values_.find(name);
  if (found == values_.end()) return false;
  type = found->second.type;
  data = found->second.data;
  return true;
}

void HalvikRegistryKey::close() {
  open_ = false;
  valuesPath_.clear();
  values_.clear();
}

// One line per value: the type in decimal, the name and the data, both in hex.
bool HalvikRegistryKey::load() {
  values_.clear();
  std::ifstream file(valuesPath_, std::ios::binary);
  // A key without a values file is new and loads as empty; a file that exists but can't be opened
  // is an error.
  if (!file) return access(valuesPath_.c_str(), F_OK) != 0 && errno == ENOENT;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    uint32_t type = 0;
    std::string nameHex, dataHex, name, data, extra;
    if (!(fields >> type >> nameHex)) return false;
    // The data field may be absent, which stands for empty data. A fourth field or bad hex rejects
    // the whole file.
    fields >> dataHex;
    if (fields >> extra || !fromHex(nameHex, name) || !fromHex(dataHex, data)) return false;
    values_[name] = Value{type, std::vector<uint8_t>(data.begin(), data.end())};
  }
  // Tells a normal end of file from a read error that stopped the loop early.
  return file.eof();
}

bool HalvikRegistryKey::save() const {
  std::string content;
  // The map is sorted by name, so equal values give an equal file. Install = 1 becomes "4
  // 496e7374616c6c 01000000".
  for (const auto& [name, value] : values_) {
    content += std::to_string(value.type) + " " + toHex(name) + " " +
               toHex(std::string(value.data.begin(), value.data.end())) + "\n";
  }
  return replaceFile(valuesPath_, content);
}
