/*
 * Cuts the text into lines, splits a line at its first equals sign, trims both halves, expands the
 * backslash escapes in the text half and adds the pair to the caller's table. Lines without an
 * equals sign, blank ones included, are skipped silently. The caller's table is the only state
 * that outlives a call.
 */
#include "Classes/Common/QZUILocalizableStrings.h"

#include <algorithm>

namespace qz_client_ui {

namespace {

const char* const kKeyTrimmed = " \"";
const char* const kTextTrimmedFront = " \"";
// The semicolon is trimmed at the back only. For `"";` the front trim stops at it and the back
// trim finds nothing to keep, so the result is empty.
const char* const kTextTrimmedBack = " \";";

std::string trim(const std::string& raw, const char* front, const char* back) {
  const size_t first = raw.find_first_not_of(front);
  if (first == std::string::npos) return std::string();
  const size_t last = raw.find_last_not_of(back);
  if (last == std::string::npos || last < first) return std::string();
  return raw.substr(first, last - first + 1);
}

}  // namespace

void QZUILocalizableStrings::parse(const std::string& text, Table& table) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    parseLine(text.substr(begin, end - begin), table);
    begin = end + 1;
  }
}

void QZUILocalizableStrings::parseLine(std::string line, Table& table) {
  // The trim sets do not hold the carriage return, so one left after the semicolon would keep `";`
  // in the text.
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  // The character just before "=" is the key's closing quote or the blank in front of "=".
  // With "=" in first place there is no such character and the whole line is the key.
  const std::string rawKey = equals == 0 ? line : line.substr(0, equals - 1);
  // `"A" = "x=1";` gives key A and text x=1. Blanks just inside the quotes are trimmed too.
  std::string value = trimText(line.substr(equals + 1));
  value = expandEscape(value, 'r', '\r');
  value = expandEscape(value, 'n', '\n');
  table.emplace(trimKey(rawKey), value);
}

std::string QZUILocalizableStrings::trimKey(const std::string& raw) { return trim(raw, kKeyTrimmed, kKeyTrimmed); }

std::string QZUILocalizableStrings::trimText(const std::string& raw) {
  return trim(raw, kTextTrimmedFront, kTextTrimmedBack);
}

std::string QZUILocalizableStrings::expandEscape(const std::string& text, char letter, char replacement) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == letter) {
      result += replacement;
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace qz_client_ui
