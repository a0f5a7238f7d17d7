// Helpers shared by the QZTP connections. The request-id counter is one process-wide atomic
// value; any thread.
#pragma once

#include <cstdint>

// A fresh request id: 1 for the first call of the process, then 2, 3, ...; never the same twice
// (until the 32-bit counter wraps).
uint32_t cm_commutil_nextRequestId(void);
