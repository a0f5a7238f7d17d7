// Time synchronisation: engine time (E) and client time (C) in milliseconds, converted through
// the active engine's measured time difference in the runtime store (reference C time T, offset
// D, drift coefficient k). Without a result (all 0) both are the identity.
// Any thread: each call reads the store under its lock.
#pragma once

#include <cstdint>

// The engine's clock now.
uint64_t cm_timesync_getCurrentETime(void);
// The client time of an engine time.
uint64_t cm_timesync_convertETimeToCTime(uint64_t engineTime);
