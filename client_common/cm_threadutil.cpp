/*
 * Starts threads that carry their session and stop flag in thread-local variables, and provides
 * the waits used to stop them. The start values travel in a heap block, which the new thread
 * copies and frees before it runs the caller's routine.
 */
#include "client_common/cm_threadutil.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kEventCount = 5;
constexpr int kManualReset = 1;
constexpr int kSecondEventWaitMillis = 1;
constexpr int kExitPollMillis = 1;
constexpr int kExitPollLimit = 2000;

thread_local uint32_t t_session = 0;
thread_local const std::atomic<int32_t>* t_stopFlag = nullptr;

struct ThreadStart {
  qzpi_thread_routine routine;
  void* argument;
  uint32_t session;
  const std::atomic<int32_t>* stopFlag;
};

unsigned startRoutine(void* argument) {
  // Once creation has succeeded the block belongs to this thread, so it is copied and freed before
  // the routine runs, however long that takes.
  const ThreadStart start = *static_cast<ThreadStart*>(argument);
  qzpi_free(argument);
  t_session = start.session;
  t_stopFlag = start.stopFlag;
  return start.routine(start.argument);
}

void deleteEvents(void** const events[kEventCount]) {
  for (int i = 0; i < kEventCount; ++i) {
    if (events[i] && *events[i]) {
      qzpi_delete_event(*events[i]);
      *events[i] = nullptr;
    }
  }
}

bool askedToStop(void* secondEvent, const std::atomic<int32_t>* stopFlag) {
  if (secondEvent && qzpi_wait_event(secondEvent, kSecondEventWaitMillis) == 0) return true;
  return stopFlag && stopFlag->load() != 0;
}

}  // namespace

uint32_t cm_threadutil_threadSession(void) { return t_session; }

const std::atomic<int32_t>* cm_threadutil_threadStopFlag(void) { return t_stopFlag; }

void* cm_threadutil_startThread(qzpi_thread_routine routine, void* argument, uint32_t session,
                                const std::atomic<int32_t>* stopFlag) {
  if (!routine) return nullptr;
  auto* start = static_cast<ThreadStart*>(qzpi_malloc(sizeof(ThreadStart)));
  if (!start) return nullptr;
  *start = ThreadStart{routine, argument, session, stopFlag};
  void* thread = nullptr;
  // On failure startRoutine never runs, so the block must be freed here.
  if (qzpi_create_thread(&thread, startRoutine, start) != 0) {
    qzpi_free(start);
    return nullptr;
  }
  return thread;
}

void* cm_threadutil_createThread(qzpi_thread_routine routine, void* argument, void** event1, void** event2,
                                 void** event3, void** event4, void** event5) {
  void** const events[kEventCount] = {event1, event2, event3, event4, event5};
  // All handles are cleared before the first creation. If the second event fails, deleteEvents
  // then finds null in the later ones rather than the caller's old values.
  for (void** event : events) {
    if (event) *event = nullptr;
  }
  for (void** event : events) {
    if (event && qzpi_create_event(event, kManualReset) != 0) {
      deleteEvents(events);
      return nullptr;
    }
  }
  // The new thread inherits the caller's session but not its stop flag;
  // cm_threadutil_threadStopFlag returns null there.
  void* thread = cm_threadutil_startThread(routine, argument, t_session, nullptr);
  if (!thread) deleteEvents(events);
  return thread;
}

int cm_threadutil_waitEvent(void* event, void* secondEvent, const std::atomic<int32_t>* stopFlag, int timeoutMillis) {
  if (!event) return -1;
  for (;;) {
    const int result = qzpi_wait_event(event, timeoutMillis);
    // A stop request wins even when the event has come.
    if (result == 0) return askedToStop(secondEvent, stopFlag) ? 1 : 0;
    if (result != 1) return -1;
    // Stop requests are looked at only between slices, so timeoutMillis sets how late one may be
    // noticed.
    if (askedToStop(secondEvent, stopFlag)) return 1;
  }
}

void cm_threadutil_finish(void* finishedEvent, std::atomic<bool>* exited) {
  qzpi_set_event(finishedEvent);
  // The flag must come last: once it is true the other side may free the record that holds both
  // the event and the flag.
  exited->store(true);
}

bool cm_threadutil_awaitFinish(void* finishedEvent, const std::atomic<bool>* exited, int timeoutMillis) {
  if (qzpi_wait_event(finishedEvent, timeoutMillis) != 0) return false;
  // The event can be seen before the flag is stored, so the flag is polled up to 2000 times with 1
  // ms sleeps, about two seconds or somewhat more.
  for (int i = 0; i < kExitPollLimit && !exited->load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kExitPollMillis));
  }
  return exited->load();
}
