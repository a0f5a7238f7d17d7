// Clocks: a monotonic millisecond count and the local wall-clock time. Any thread.
#pragma once

#include <cstdint>

namespace qzos {

// Milliseconds since an arbitrary start; never goes backwards.
uint64_t monotonicMillis();

struct LocalTime {
  int year;
  int month;  // 1-12
  int day;    // 1-31
  int hour;
  int minute;
  int second;
  int millisecond;
};

LocalTime localTimeNow();

}  // namespace qzos
