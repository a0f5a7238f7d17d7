// Helpers every engine module shares: Base64, the diagnostic file tag, bounded text copies and
// big-endian packing. No state of their own; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client_common/qzpi.h"

// Engine diagnostics: the source-file tag and line, then the message, into the platform's debug log.
#define CM_DEBUG_LOG(level, format, ...) \
  qzpi_print_log((level), "%s(%d) " format, cm_util_fileTag(__FILE__), __LINE__, ##__VA_ARGS__)

enum CM_DebugLogLevel {
  CM_LOG_DUMP = 0,
  CM_LOG_ERROR = 1,
  CM_LOG_WARNING = 2,
  CM_LOG_INFO = 3,
  CM_LOG_TRACE = 4,
};

// Standard Base64 with "=" padding; the result is freed with qzpi_free. Null for a missing text.
char* cm_util_encodeBase64(const char* text);

// The part of a source path from its first "CM_" (else "cm_") on, or the whole path.
const char* cm_util_fileTag(const char* path);

// Copies at most capacity - 1 characters of source and terminates; a missing source gives "".
void cm_util_copyText(char* destination, size_t capacity, const char* source);

// Zeroes the whole buffer of a text that held a secret (its capacity, not only its size) and
// empties it.
void cm_util_wipeText(std::string* text);

// Holds a platform critical section for its scope.
class CM_SectionGuard {
 public:
  explicit CM_SectionGuard(void* section) : section_(section) { qzpi_enter_criticalsection(section_); }
  ~CM_SectionGuard() { qzpi_leave_criticalsection(section_); }
  CM_SectionGuard(const CM_SectionGuard&) = delete;
  CM_SectionGuard& operator=(const CM_SectionGuard&) = delete;

 private:
  void* section_;
};

void cm_util_putU16(uint8_t* destination, uint16_t value);
void cm_util_putU32(uint8_t* destination, uint32_t value);
void cm_util_putU64(uint8_t* destination, uint64_t value);
uint16_t cm_util_getU16(const uint8_t* source);
uint32_t cm_util_getU32(const uint8_t* source);
uint64_t cm_util_getU64(const uint8_t* source);
