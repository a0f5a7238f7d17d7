/*
 * Formats, splits and trims text. formatString only gathers its arguments for formatStringV, which
 * does the bounded write, and splitLines is splitText with a fixed separator.
 */
#include "client/QZStringUtil.h"

#include <cstdio>

namespace qz {

int formatStringV(char* buffer, size_t size, const char* format, va_list arguments) {
  if (!buffer || size == 0) return 0;
  if (!format) {
    buffer[0] = '\0';
    return 0;
  }
  const int wanted = std::vsnprintf(buffer, size, format, arguments);
  if (wanted < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the full text would have: ten characters into a size of 8 give
  // 10, and 7 were stored.
  return static_cast<size_t>(wanted) < size ? wanted : static_cast<int>(size - 1);
}

int formatString(char* buffer, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = formatStringV(buffer, size, format, arguments);
  va_end(arguments);
  return written;
}

std::vector<std::string> splitText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    // The last piece has no separator after it; ending it at text.size() moves start one past the
    // end and stops the loop. "a,,b" gives "a" and "b".
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string trimText(const std::string& text, const char* characters) {
  const size_t first = text.find_first_not_of(characters);
  // Nothing but trimmed characters, or an empty text.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::vector<std::string> splitLines(const std::string& text) { return splitText(text, '\n'); }

std::string convertAnsiToUtf8(const std::string& text) { return text; }

}  // namespace qz
