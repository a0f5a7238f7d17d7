/*
 * Stores frames of varying length whole in one fixed block of memory. A write gets a contiguous
 * place from findSpace, copies the frame there and advances writePosition; a release advances
 * readPosition past the oldest frame. When the tail is too short, writing restarts at 0 and lapEnd
 * marks where the older frames stop. Frame lengths are not stored, so the caller must release
 * frames in the order written, with the same lengths.
 */
#include "client_common/cm_seqring.h"

#include <cstring>

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

void reset(CM_SequencialRingBuffer* ring) {
  ring->readPosition = 0;
  ring->writePosition = 0;
  ring->lapEnd = ring->size - 1;
  ring->bytesInUse = 0;
}

// Where a frame of `length` bytes goes, or false when there is no room for it whole.
bool findSpace(CM_SequencialRingBuffer* ring, uint32_t length, uint32_t* start) {
  uint32_t r = ring->readPosition;
  uint32_t w = ring->writePosition;
  uint32_t s = ring->size;
  if (w < r) {
    *start = w;
    // Strict, because filling the gap completely would make w equal r, which means empty. With r =
    // 4 and w = 1, two bytes fit and three do not.
    return r - w > length;
  }
  // Ending exactly at the buffer's end while the oldest frame is at 0 would make the ring look empty.
  if (s - w >= length && !(w + length == s && r == 0)) {
    *start = w;
    return true;
  }
  if (r > length) {
    // The short tail is skipped: with size 10, r = 4 and w = 8, a frame of 3 goes to 0 and lapEnd
    // becomes 7.
    ring->lapEnd = (w == 0) ? s - 1 : w - 1;
    *start = 0;
    return true;
  }
  return false;
}

}  // namespace

int cm_seqring_create(uint32_t size, CM_SequencialRingBuffer** ring) {
  if (size == 0 || ring == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  auto* made = static_cast<CM_SequencialRingBuffer*>(qzpi_malloc(sizeof(CM_SequencialRingBuffer)));
  if (made == nullptr) return CM_RESULT_BUFFER_ALLOCATION;
  made->size = size;
  made->buffer = static_cast<uint8_t*>(qzpi_malloc(size));
  if (made->buffer == nullptr) {
    qzpi_free(made);
    return CM_RESULT_BUFFER_ALLOCATION;
  }
  if (qzpi_create_criticalsection(&made->lock) != 0) {
    qzpi_free(made->buffer);
    qzpi_free(made);
    return CM_RESULT_FAILURE;
  }
  reset(made);
  *ring = made;
  return CM_RESULT_OK;
}

void cm_seqring_delete(CM_SequencialRingBuffer* ring) {
  if (ring == nullptr) return;
  // The lock itself goes away here, so no other thread may still be using the ring.
  qzpi_delete_criticalsection(ring->lock);
  qzpi_free(ring->buffer);
  qzpi_free(ring);
}

void cm_seqring_clear(CM_SequencialRingBuffer* ring) {
  if (ring == nullptr) return;
  CM_SectionGuard guard(ring->lock);
  reset(ring);
}

// The address handed back points into the ring; once the frame is released, a later write may
// overwrite those bytes.
int cm_seqring_write(CM_SequencialRingBuffer* ring, const uint8_t* data, uint32_t length, uint8_t** address) {
  if (ring == nullptr || data == nullptr || length == 0 || address == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(ring->lock);
  uint32_t start = 0;
  if (!findSpace(ring, length, &start)) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "There is no buffer to write.");
    return CM_RESULT_BUFFER_FULL;
  }
  std::memcpy(ring->buffer + start, data, length);
  ring->bytesInUse += length;
  uint32_t end = start + length;
  ring->writePosition = (end == ring->size) ? 0 : end;
  *address = ring->buffer + start;
  return CM_RESULT_OK;
}

int cm_seqring_release(CM_SequencialRingBuffer* ring, uint32_t length) {
  if (ring == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_SectionGuard guard(ring->lock);
  uint32_t r = ring->readPosition;
  uint32_t w = ring->writePosition;
  bool fits = ring->bytesInUse >= length && length > 0;
  uint32_t next = 0;
  if (fits && r >= w) {
    // With r = 4 and lapEnd = 7 four bytes are left, and releasing 4 moves r to 0. With r = 8 none
    // are left, and releasing 3 moves r to 3.
    uint32_t oldLap = ring->lapEnd - r + 1;  // bytes left before the old lap ends
    if (length < oldLap) {
      next = r + length;
    } else if (length == oldLap || oldLap == 0) {
      // The frame ends exactly at the lap end, or the old lap is used up and the frame is at 0.
      next = length - oldLap;
      fits = next <= w;
    } else {
      fits = false;
    }
  } else if (fits) {
    fits = length <= w - r;
    next = r + length;
  }
  if (!fits) {
    CM_DEBUG_LOG(CM_LOG_WARNING, "There is no buffer to read.");
    return CM_RESULT_NOTHING;
  }
  if (next == ring->size) next = 0;
  // Reading has followed writing back to the start, so the old lap's mark no longer applies.
  if (r >= w && next < r) ring->lapEnd = ring->size - 1;
  ring->readPosition = next;
  ring->bytesInUse -= length;
  return CM_RESULT_OK;
}
