// Thread helpers every engine thread is built with: a thread started for a session, with its
// manual-reset events; the shutdown handshake between a thread and the one that ends it; and a
// sliced wait on an event that also watches a second event and a stop flag. Any thread; the
// session a thread works for is the only state, one value per thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/qzpi.h"

// The session a thread works for: set when an engine thread starts and inherited by the threads
// it starts; 0 on threads that serve every session (the application's, the player's).
uint32_t cm_threadutil_threadSession(void);
// The stop flag the thread was started with (what ends its session), or null.
const std::atomic<int32_t>* cm_threadutil_threadStopFlag(void);

// Starts routine(argument) on a new thread that works for `session` and is stopped through
// `stopFlag` (optional): the thread handle, or null.
void* cm_threadutil_startThread(qzpi_thread_routine routine, void* argument, uint32_t session,
                                const std::atomic<int32_t>* stopFlag);

// Creates a manual-reset event in each given out handle (null ones are skipped), then a thread
// running routine(argument) for the caller's session. The thread handle, or null when anything
// failed (the events made so far are deleted and their out handles cleared).
void* cm_threadutil_createThread(qzpi_thread_routine routine, void* argument, void** event1, void** event2,
                                 void** event3, void** event4, void** event5);

// Waits for `event` in slices of `timeoutMillis` (negative: one wait without limit).
// 0: the event came; 1: the caller is asked to stop (the second event is signalled, tested
// with a 1 ms wait, or the stop flag is non-zero); -1: no event or the wait failed.
int cm_threadutil_waitEvent(void* event, void* secondEvent, const std::atomic<int32_t>* stopFlag, int timeoutMillis);

// The shutdown handshake. The ending thread's last touch of its record: it sets `finishedEvent`,
// then `exited`. The stopping thread waits for the event (at most timeoutMillis; negative: without
// limit) and then for the flag, which follows it at once: true when the record may be freed.
void cm_threadutil_finish(void* finishedEvent, std::atomic<bool>* exited);
bool cm_threadutil_awaitFinish(void* finishedEvent, const std::atomic<bool>* exited, int timeoutMillis);
