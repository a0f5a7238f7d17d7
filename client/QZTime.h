// The millisecond clock and the local time stamp of the runtime. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz {

// Milliseconds from an arbitrary start (monotonic, not wall-clock time).
uint64_t getCurrentTimeMillis();

// Writes the local time as "YYYY/MM/DD hh:mm:ss.mmm" into `destination` (256 bytes).
void getLocalTimeString(char* destination, size_t capacity = 256);

}  // namespace qz
