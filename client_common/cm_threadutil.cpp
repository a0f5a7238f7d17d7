#include "client_common/cm_threadutil.h"

namespace {

constexpr int kEventCount = 5;
constexpr int kManualReset = 1;
constexpr int kSecondEventWaitMillis = 1;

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

void* cm_threadutil_createThread(qzpi_thread_routine routine, void* argument, void** event1, void** event2,
                                 void** event3, void** event4, void** event5) {
  void** const events[kEventCount] = {event1, event2, event3, event4, event5};
  for (void** event : events) {
    if (event) *event = nullptr;
  }
  for (void** event : events) {
    if (event && qzpi_create_event(event, kManualReset) != 0) {
      deleteEvents(events);
      return nullptr;
    }
  }
  void* thread = nullptr;
  if (qzpi_create_thread(&thread, routine, argument) != 0) {
    deleteEvents(events);
    return nullptr;
  }
  return thread;
}

int cm_threadutil_waitEvent(void* event, void* secondEvent, const std::atomic<int32_t>* stopFlag, int timeoutMillis) {
  if (!event) return -1;
  for (;;) {
    const int result = qzpi_wait_event(event, timeoutMillis);
    if (result == 0) return askedToStop(secondEvent, stopFlag) ? 1 : 0;
    if (result != 1) return -1;
    if (askedToStop(secondEvent, stopFlag)) return 1;
  }
}
