/*
 * Passes event records from queueing threads to the event thread through a byte ring, with the
 * queue's lock around each step. Create comes first and leaves the queue closed; open ties it to a
 * session and a wake event, and close undoes both. An append is admitted only if the queue is open
 * and the caller's session fits. Taking needs no such test, because closing empties the ring.
 */
#include "client_common/cm_equeue.h"

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

int cm_equeue_create(CM_EventQueue* queue, uint32_t capacity) {
  if (queue == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  *queue = CM_EventQueue{};
  int result = cm_rbuffer_create(&queue->ring, capacity);
  if (result != CM_RESULT_OK) return result;
  if (qzpi_create_criticalsection(&queue->lock) != 0) {
    cm_rbuffer_delete(&queue->ring);
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

// A null lock marks a queue that was not created or is already deleted, so a second delete does
// nothing. No guard is taken, since the lock itself goes away: other threads must be done with the
// queue.
void cm_equeue_delete(CM_EventQueue* queue) {
  if (queue == nullptr || queue->lock == nullptr) return;
  qzpi_delete_criticalsection(queue->lock);
  cm_rbuffer_delete(&queue->ring);
  *queue = CM_EventQueue{};
}

namespace {

// Called with the lock held.
bool accepts(const CM_EventQueue* queue, uint32_t callerSession) {
  // With the queue open for session 7, callers 7 and 0 pass and caller 6 is refused.
  return queue->open && (callerSession == 0 || callerSession == queue->session);
}

}  // namespace

void cm_equeue_open(CM_EventQueue* queue, void* wakeEvent, uint32_t session) {
  CM_SectionGuard guard(queue->lock);
  cm_rbuffer_clear(&queue->ring);
  queue->open = true;
  queue->session = session;
  queue->wakeEvent = wakeEvent;
}

void cm_equeue_close(CM_EventQueue* queue) {
  CM_SectionGuard guard(queue->lock);
  cm_rbuffer_clear(&queue->ring);
  queue->open = false;
  queue->session = 0;
  queue->wakeEvent = nullptr;
}

void cm_equeue_clear(CM_EventQueue* queue, uint32_t callerSession) {
  CM_SectionGuard guard(queue->lock);
  if (accepts(queue, callerSession)) cm_rbuffer_clear(&queue->ring);
}

int cm_equeue_enqueueEvent(CM_EventQueue* queue, uint32_t callerSession, uint32_t type, uint32_t value,
                           const void* data, uint32_t dataLength) {
  if (queue == nullptr || (dataLength > 0 && data == nullptr)) return CM_RESULT_INVALID_ARGUMENT;
  CM_EventQueueData head{type, 0, value, dataLength};
  CM_SectionGuard guard(queue->lock);
  if (!accepts(queue, callerSession)) return CM_RESULT_OK;
  int result = cm_rbuffer_addData(&queue->ring, &head, sizeof(head), data, dataLength);
  // Signalled under the lock, where cm_equeue_close also takes wakeEvent away: once close has
  // returned, no append can touch the event and its owner may delete it.
  if (result == CM_RESULT_OK && queue->wakeEvent != nullptr) qzpi_set_event(queue->wakeEvent);
  return result;
}

int cm_equeue_dequeueEvent(CM_EventQueue* queue, uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length) {
  if (queue == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(queue->lock);
  return cm_rbuffer_getData(&queue->ring, buffer, bufferCapacity, length);
}
