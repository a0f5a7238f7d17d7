/*
 * Reads the platform clocks: the monotonic one for elapsed milliseconds, and the local calendar
 * time for a stamp that snprintf cuts to the given capacity.
 */
#include "client/QZTime.h"

#include <cstdio>

#include "platform/os/OsClock.h"

namespace qz {

uint64_t getCurrentTimeMillis() { return qzos::monotonicMillis(); }

void getLocalTimeString(char* destination, size_t capacity) {
  if (!destination || capacity == 0) return;
  const qzos::LocalTime now = qzos::localTimeNow();
  std::snprintf(destination, capacity, "%04d/%02d/%02d %02d:%02d:%02d.%03d", now.year, now.month, now.day, now.hour,
                now.minute, now.second, now.millisecond);
}

}  // namespace qz
