/*
 * Defines the C allocation functions over glibc's own, so that a call is counted first and then
 * forwarded unchanged; the readers return running totals, so a measurement is the difference of
 * two reads.
 */
#include "bench/support/AllocationCount.h"

#include <atomic>

namespace {

std::atomic<size_t> g_allocations{0};
thread_local size_t t_allocations = 0;

void count() {
  // Relaxed order is enough, because the total orders no other memory.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
}

}  // namespace

#if QZ_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(size_t number, size_t size) {
  count();
  return __libc_calloc(number, size);
}
void* realloc(void* block, size_t size) {
  count();
  return __libc_realloc(block, size);
}
}
#endif

namespace qzbench {

bool allocationsCounted() { return QZ_COUNT_ALLOCATIONS != 0; }
size_t processAllocations() { return g_allocations.load(std::memory_order_relaxed); }
size_t threadAllocations() { return t_allocations; }

}  // namespace qzbench
