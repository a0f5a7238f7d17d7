// The event thread: takes the oldest event, runs it, and sleeps on its wake event while the
// queue is empty. Created by each connect for its session and stopped by the disconnect on the
// caller's thread; its stop flag also ends the waits of the step it runs.
#pragma once

#include <atomic>
#include <cstdint>

struct CM_EventControlThreadInfo {
  void* thread;
  void* finishedEvent;            // manual reset; set when the thread leaves its loop
  void* wakeEvent;                // manual reset; set by every append to the queue
  std::atomic<int32_t> stopFlag;  // 0 run, 255 stop
  std::atomic<bool> exited;       // true once the thread touches nothing of this record any more
  uint8_t* record;
  uint32_t recordCapacity;
  CM_EventControlThreadInfo* nextAbandoned;
};

// Creates the events and starts the thread for `session`: the record, or null (nothing left behind).
CM_EventControlThreadInfo* cm_evtthread_create(uint32_t session);
// Asks the thread to stop and waits at most timeoutMillis: 0 when it ended (the record is
// freed); -10 when it did not (the record and its events are kept, since the thread still uses
// them).
int cm_evtthread_stop(CM_EventControlThreadInfo* info, int timeoutMillis);
