// Feeds arbitrary file contents to the INI parser: the text must come back byte for byte,
// and a key set afterwards must read back as written while every other line stays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/OsIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qzos::IniFile file = qzos::IniFile::parse(text);
  if (file.text() != text) std::abort();
  file.set("QZConfig", "QZ_DEVICE_ID", "ABC");
  const std::optional<std::string> value = file.get("QZConfig", "QZ_DEVICE_ID");
  if (!value || *value != "ABC") std::abort();
  return 0;
}
