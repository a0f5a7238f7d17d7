// Thread helpers every engine thread is built with: a thread with its manual-reset events,
// and a sliced wait on an event that also watches a second event and a stop flag.
// No state of their own; any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/qzpi.h"

// Creates a manual-reset event in each given out handle (null ones are skipped), then a
// thread running routine(argument). The thread handle, or null when anything failed (the
// events made so far are deleted and their out handles cleared).
void* cm_threadutil_createThread(qzpi_thread_routine routine, void* argument, void** event1, void** event2,
                                 void** event3, void** event4, void** event5);

// Waits for `event` in slices of `timeoutMillis` (negative: one wait without limit).
// 0: the event came; 1: the caller is asked to stop (the second event is signalled, tested
// with a 1 ms wait, or the stop flag is non-zero); -1: no event or the wait failed.
int cm_threadutil_waitEvent(void* event, void* secondEvent, const std::atomic<int32_t>* stopFlag, int timeoutMillis);
