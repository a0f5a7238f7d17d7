#include "client_common/cm_commutil.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_requestIdCounter{0};

}  // namespace

uint32_t cm_commutil_nextRequestId(void) { return g_requestIdCounter.fetch_add(1) + 1; }
