/*
 * Formats a printf-style message and writes it to standard error behind a fixed prefix.
 */
#include "platform/cocos/CCLog.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

void log(const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  // Bounded by the buffer: a longer message is cut to 1023 characters and a terminator.
  vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  fprintf(stderr, "cocos2d: %s\n", line);
}

}  // namespace cocos2d
