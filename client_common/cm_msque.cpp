/*
 * Queues media frames in two parallel parts: a fixed table of frame descriptions and a byte ring
 * that holds their data. Enqueueing writes the data to the ring and stores a description pointing
 * at it; readers peek at descriptions in place and later release the oldest. Both parts must
 * advance together and in the same order, which the lock and the two counters ensure.
 */
#include "client_common/cm_msque.h"

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

// The counters run freely and are masked only on use, so their difference stays right when they
// wrap, provided the mask is a power of two minus one.
uint32_t queuedCount(const CM_MediaStreamQueInfo* queue) {
  return (queue->enqueuedCount - queue->releasedCount) & queue->indexMask;
}

// One slot always stays unused, since a completely filled table would have the same masked
// counters as an empty one. If the mask were 7, counts of 9 enqueued and 2 released would mean 7
// queued and full.
bool isFull(const CM_MediaStreamQueInfo* queue) {
  return ((queue->enqueuedCount + 1) & queue->indexMask) == (queue->releasedCount & queue->indexMask);
}

// Any media type other than video is read as audio, here and in the two helpers below.
uint32_t frameSize(const CM_MediaStreamQueInfo* queue, const CM_MediaFrameInfo& frame) {
  return queue->mediaType == CM_MEDIA_TYPE_VIDEO ? frame.video.frameSize : frame.audio.frameSize;
}

const uint8_t* frameData(const CM_MediaStreamQueInfo* queue, const CM_MediaFrameInfo& frame) {
  return queue->mediaType == CM_MEDIA_TYPE_VIDEO ? frame.video.data : frame.audio.data;
}

void setFrameData(const CM_MediaStreamQueInfo* queue, CM_MediaFrameInfo* frame, const uint8_t* data) {
  if (queue->mediaType == CM_MEDIA_TYPE_VIDEO) {
    frame->video.data = data;
  } else {
    frame->audio.data = data;
  }
}

}  // namespace

// The size is that of the byte ring; the number of frames is fixed by CM_MSQUE_CAPACITY. The queue
// starts open, as closed is zeroed, and *queue is written only on success.
int cm_msque_create(uint32_t size, int mediaType, CM_MediaStreamQueInfo** queue) {
  if (size < CM_MSQUE_MINIMUM_SIZE || queue == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  auto* made = static_cast<CM_MediaStreamQueInfo*>(qzpi_malloc(sizeof(CM_MediaStreamQueInfo)));
  if (made == nullptr) return CM_RESULT_FAILURE;
  qzpi_memset(made, sizeof(CM_MediaStreamQueInfo));
  made->capacity = CM_MSQUE_CAPACITY;
  made->indexMask = CM_MSQUE_INDEX_MASK;
  made->mediaType = mediaType;
  made->frames = static_cast<CM_MediaFrameInfo*>(qzpi_malloc(sizeof(CM_MediaFrameInfo) * CM_MSQUE_CAPACITY));
  int result = made->frames != nullptr ? cm_seqring_create(size, &made->ring) : CM_RESULT_FAILURE;
  // Made last, so the failure path below never has a lock to delete.
  if (result == CM_RESULT_OK && qzpi_create_criticalsection(&made->lock) != 0) result = CM_RESULT_FAILURE;
  if (result != CM_RESULT_OK) {
    cm_seqring_delete(made->ring);
    qzpi_free(made->frames);
    qzpi_free(made);
    return result == CM_RESULT_BUFFER_ALLOCATION ? CM_RESULT_BUFFER_ALLOCATION : CM_RESULT_FAILURE;
  }
  qzpi_memset(made->frames, sizeof(CM_MediaFrameInfo) * CM_MSQUE_CAPACITY);
  *queue = made;
  return CM_RESULT_OK;
}

void cm_msque_delete(CM_MediaStreamQueInfo* queue) {
  if (queue == nullptr) return;
  qzpi_free(queue->frames);
  cm_seqring_delete(queue->ring);
  qzpi_delete_criticalsection(queue->lock);
  qzpi_free(queue);
}

// Pointers from an earlier peek must not be used after this. The open or closed state is kept.
void cm_msque_clear(CM_MediaStreamQueInfo* queue) {
  if (queue == nullptr) return;
  CM_SectionGuard guard(queue->lock);
  cm_seqring_clear(queue->ring);
  queue->enqueuedCount = 0;
  queue->releasedCount = 0;
}

void cm_msque_setOpen(CM_MediaStreamQueInfo* queue, bool open) {
  if (queue == nullptr) return;
  CM_SectionGuard guard(queue->lock);
  // Only enqueueing looks at this flag: frames already queued can still be peeked at and released
  // after closing.
  queue->closed = open ? 0 : 1;
}

int cm_msque_enqueue(CM_MediaStreamQueInfo* queue, const CM_MediaFrameInfo* frame) {
  if (queue == nullptr || frame == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(queue->lock);
  if (queue->closed != 0) return CM_RESULT_NOTHING;
  // Tested before the ring is written, so a full table leaves no data in the ring without a
  // description.
  if (isFull(queue)) return CM_RESULT_BUFFER_FULL;
  uint8_t* copy = nullptr;
  int written = cm_seqring_write(queue->ring, frameData(queue, *frame), frameSize(queue, *frame), &copy);
  if (written != CM_RESULT_OK) return written;
  CM_MediaFrameInfo* slot = &queue->frames[queue->enqueuedCount & queue->indexMask];
  *slot = *frame;
  // The copied description still points at the caller's data; it is redirected to the ring's copy
  // so that the caller may reuse its buffer.
  setFrameData(queue, slot, copy);
  ++queue->enqueuedCount;
  return CM_RESULT_OK;
}

int cm_msque_release(CM_MediaStreamQueInfo* queue) {
  if (queue == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(queue->lock);
  if (queuedCount(queue) == 0) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "There is no element to delete.(%d)", queue->mediaType);
    return CM_RESULT_NOTHING;
  }
  const CM_MediaFrameInfo& oldest = queue->frames[queue->releasedCount & queue->indexMask];
  // The ring is released by the size of the oldest frame, so a reader must not alter the sizes in
  // a peeked description. If the ring refuses, the count stays as it was and both parts remain in
  // step.
  if (cm_seqring_release(queue->ring, frameSize(queue, oldest)) != CM_RESULT_OK) return CM_RESULT_FAILURE;
  ++queue->releasedCount;
  return CM_RESULT_OK;
}

int cm_msque_peek(CM_MediaStreamQueInfo* queue, CM_MediaFrameInfo** frames, uint32_t* count) {
  return cm_msque_peekFrom(queue, 0, frames, count);
}

// On entry *count is the room in frames, on return the number filled in. With 5 queued, first 2
// and room for 10, it yields 3. The pointers lead into the queue's own table and outlive the lock,
// so they hold only until those frames are released or the queue is cleared.
int cm_msque_peekFrom(CM_MediaStreamQueInfo* queue, uint32_t first, CM_MediaFrameInfo** frames, uint32_t* count) {
  if (queue == nullptr || frames == nullptr || count == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(queue->lock);
  uint32_t queued = queuedCount(queue);
  // Also keeps queued - first from wrapping below zero.
  if (queued <= first) {
    *count = 0;
    return CM_RESULT_NOTHING;
  }
  if (*count > queued - first) *count = queued - first;
  uint32_t oldest = queue->releasedCount + first;
  for (uint32_t i = 0; i < *count; ++i) frames[i] = &queue->frames[(oldest + i) & queue->indexMask];
  return CM_RESULT_OK;
}

uint32_t cm_msque_count(CM_MediaStreamQueInfo* queue) {
  if (queue == nullptr) return 0;
  CM_SectionGuard guard(queue->lock);
  return queuedCount(queue);
}
