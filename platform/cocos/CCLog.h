// The engine layer's own diagnostics: one line to standard error per call. Any thread.
#pragma once

namespace cocos2d {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cocos2d
