/*
 * Runs taken events one at a time on a dedicated thread and manages the record that thread works
 * on. Creation zeroes the record, makes its two events and starts the loop; stopping sets the
 * flag, wakes the loop and waits for it to finish. A finished thread's record is destroyed, while
 * one that overran the timeout goes on a list that keeps it reachable.
 */
#include "client_common/cm_evtthread.h"

#include <new>

#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr int32_t kStop = 255;

// Records of threads that did not stop in time: kept (and reachable) for as long as they run.
std::atomic<CM_EventControlThreadInfo*> g_abandoned{nullptr};

unsigned mainProc(void* argument) {
  auto* info = static_cast<CM_EventControlThreadInfo*>(argument);
  while (info->stopFlag.load() == 0) {
    uint32_t length = 0;
    int result = cm_eventctrl_takeEvent(&info->record, &info->recordCapacity, &length);
    if (result == CM_RESULT_OK) {
      cm_eventctrl_execute(info->record, length);
    } else if (result == CM_RESULT_NOTHING) {
      // An append or stop that comes between the empty take and this wait leaves the event set, so
      // the wait returns at once. Resetting after the wait loses nothing either, because the loop
      // checks the flag and the queue again before it sleeps.
      qzpi_wait_event(info->wakeEvent, -1);
      qzpi_reset_event(info->wakeEvent);
    }
  }
  qzpi_free(info->record);
  info->record = nullptr;
  cm_threadutil_finish(info->finishedEvent, &info->exited);
  return 0;
}

// Also cleans up a half-made record, hence the null tests. The event buffer is not freed here:
// mainProc does that before it finishes.
void destroy(CM_EventControlThreadInfo* info) {
  if (info->thread != nullptr) qzpi_delete_thread(info->thread);
  if (info->finishedEvent != nullptr) qzpi_delete_event(info->finishedEvent);
  if (info->wakeEvent != nullptr) qzpi_delete_event(info->wakeEvent);
  info->~CM_EventControlThreadInfo();
  qzpi_free(info);
}

void abandon(CM_EventControlThreadInfo* info) {
  info->nextAbandoned = g_abandoned.load();
  // A failed exchange reloads nextAbandoned with the current head, so the loop needs no body.
  while (!g_abandoned.compare_exchange_weak(info->nextAbandoned, info)) {
  }
}

}  // namespace

CM_EventControlThreadInfo* cm_evtthread_create(uint32_t session) {
  void* block = qzpi_malloc(sizeof(CM_EventControlThreadInfo));
  if (block == nullptr) return nullptr;
  qzpi_memset(block, sizeof(CM_EventControlThreadInfo));
  auto* info = new (block) CM_EventControlThreadInfo();
  info->stopFlag.store(0);
  info->exited.store(false);
  if (qzpi_create_event(&info->finishedEvent, 1) != 0 || qzpi_create_event(&info->wakeEvent, 1) != 0 ||
      (info->thread = cm_threadutil_startThread(mainProc, info, session, &info->stopFlag)) == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create Event Thread.");
    destroy(info);
    return nullptr;
  }
  return info;
}

// The caller must give up info on either outcome, since it is then freed or on the abandoned list.
// Close the queue first, or an append could signal the deleted wake event. Calling this on the
// event thread would make it wait for itself.
int cm_evtthread_stop(CM_EventControlThreadInfo* info, int timeoutMillis) {
  if (info == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // Set before the wake, so that the woken loop sees it.
  info->stopFlag.store(kStop);
  qzpi_set_event(info->wakeEvent);
  if (!cm_threadutil_awaitFinish(info->finishedEvent, &info->exited, timeoutMillis)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to wait signal at Event Control Thread(%d).", CM_RESULT_WAIT_TIMEOUT);
    abandon(info);
    return CM_RESULT_WAIT_TIMEOUT;
  }
  destroy(info);
  return CM_RESULT_OK;
}
