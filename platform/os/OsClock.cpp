/*
 * Reads the system's monotonic and real-time clocks and converts them to milliseconds and local
 * calendar fields, keeping no state between calls.
 */
#include "platform/os/OsClock.h"

#include <ctime>

namespace qzos {

uint64_t monotonicMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

LocalTime localTimeNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts;
  localtime_r(&now.tv_sec, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return LocalTime{parts.tm_year + 1900,
                   parts.tm_mon + 1,
                   parts.tm_mday,
                   parts.tm_hour,
                   parts.tm_min,
                   parts.tm_sec,
                   static_cast<int>(now.tv_nsec / 1000000)};
}

}  // namespace qzos
