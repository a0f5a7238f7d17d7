// Counting allocations for the benchmarks: every malloc, calloc and realloc of the process goes
// through two counters, the process's and the calling thread's, on its way to glibc's
// allocator. Sanitizer builds, whose runtimes own malloc, count nothing. Any thread.
#pragma once

#include <cstddef>

namespace qzbench {

// False in the sanitizer builds, where both counts stay 0.
bool allocationsCounted();
size_t processAllocations();
size_t threadAllocations();

}  // namespace qzbench
