// Text helpers of the runtime. Pure functions, any thread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

namespace qz {

// printf-style formatting into `buffer` of `size` bytes. Output that does not fit is cut
// (always terminated, never overflowing); returns the number of characters written.
int formatString(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int formatStringV(char* buffer, size_t size, const char* format, va_list arguments);

// The pieces of `text` between `separator` characters, in order, empty pieces left out.
std::vector<std::string> splitText(const std::string& text, char separator);
// `text` without the leading and trailing characters that appear in `characters`.
std::string trimText(const std::string& text, const char* characters);

// splitText at "\n".
std::vector<std::string> splitLines(const std::string& text);

// Text in the system's narrow code page as UTF-8. The narrow code page is UTF-8 here.
std::string convertAnsiToUtf8(const std::string& text);

}  // namespace qz
