// Any bytes as a language file's text: the parser must not crash, and what it keeps must
// follow its rules (no CR or LF in a key, no CR left from the file in a text). Carriage
// returns are dropped before escapes are expanded, so "\<CR>r" is an escaped CR too.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/Common/QZUILocalizableStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qz_client_ui::QZUILocalizableStrings::Table table;
  qz_client_ui::QZUILocalizableStrings::parse(text, table);
  std::string withoutCr = text;
  withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
  const bool escapesCr = withoutCr.find("\\r") != std::string::npos;
  for (const auto& entry : table) {
    if (entry.first.find_first_of("\r\n") != std::string::npos) abort();
    if (!escapesCr && entry.second.find('\r') != std::string::npos) abort();
  }
  if (table.size() > static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1) abort();
  return 0;
}
