/*
 * Keeps variable-size records in one allocated block and hands them back oldest first. Adding
 * places a length-prefixed slot at the write position, or back at offset 0 when the tail is too
 * short, and taking out copies the slot at the read position and moves past it. Equal positions
 * mean an empty ring, so placement never lets the writer catch up with the reader. Creation must
 * come before adding, and deletion zeroes the struct, after which adding is rejected and taking
 * out finds nothing.
 */
#include "client_common/cm_rbuffer.h"

#include <cstring>

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr uint32_t kSlotLengthSize = 4;

// 5 gives 8 and 8 stays 8. The 64-bit type keeps the sum of two 32-bit lengths from wrapping.
uint64_t roundedUp(uint64_t length) { return (length + 3) / 4 * 4; }

uint32_t readSlotLength(const CM_QZRingBuffer& ring, uint32_t position) {
  uint32_t length = 0;
  std::memcpy(&length, ring.data + position, kSlotLengthSize);
  return length;
}

// Where a slot of `slot` bytes goes, or false when the ring is full.
bool placeSlot(CM_QZRingBuffer& ring, uint32_t slot, uint32_t* position) {
  if (ring.readPosition == ring.writePosition) cm_rbuffer_clear(&ring);
  if (!ring.wrapped) {
    if (ring.capacity - ring.writePosition >= slot) {
      *position = ring.writePosition;
      return true;
    }
    // Strictly greater, since an equal slot would end at readPosition and the full ring would look
    // empty. With capacity 32, read 16, write 24 and a 12-byte slot, the 8-byte tail is too short,
    // so wrapPosition becomes 24 and the slot takes bytes 0 to 11.
    if (ring.readPosition > slot) {
      ring.wrapPosition = ring.writePosition;
      ring.wrapped = true;
      *position = 0;
      return true;
    }
    return false;
  }
  if (ring.readPosition - ring.writePosition > slot) {
    *position = ring.writePosition;
    return true;
  }
  return false;
}

}  // namespace

// Overwrites the struct without freeing, so a ring that already owns a block must be deleted
// first.
int cm_rbuffer_create(CM_QZRingBuffer* ring, uint32_t capacity) {
  if (ring == nullptr || capacity == 0) return CM_RESULT_INVALID_ARGUMENT;
  *ring = CM_QZRingBuffer{};
  ring->data = static_cast<uint8_t*>(qzpi_malloc(capacity));
  if (ring->data == nullptr) return CM_RESULT_BUFFER_ALLOCATION;
  ring->capacity = capacity;
  return CM_RESULT_OK;
}

void cm_rbuffer_delete(CM_QZRingBuffer* ring) {
  if (ring == nullptr) return;
  qzpi_free(ring->data);
  *ring = CM_QZRingBuffer{};
}

int cm_rbuffer_addData(CM_QZRingBuffer* ring, const void* head, uint32_t headLength, const void* data,
                       uint32_t dataLength) {
  if (ring == nullptr || ring->data == nullptr || (headLength > 0 && head == nullptr) ||
      (dataLength > 0 && data == nullptr)) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  uint64_t recordLength = roundedUp(uint64_t{headLength} + dataLength);
  uint32_t position = 0;
  // The 64-bit comparison runs first, so the narrowing casts below cannot lose bits.
  if (recordLength + kSlotLengthSize > ring->capacity ||
      !placeSlot(*ring, static_cast<uint32_t>(recordLength) + kSlotLengthSize, &position)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "cm_rbuffer_addData Event Buffer is out of memory.");
    return CM_RESULT_BUFFER_FULL;
  }
  uint32_t slotLength = static_cast<uint32_t>(recordLength);
  uint8_t* at = ring->data + position;
  std::memcpy(at, &slotLength, kSlotLengthSize);
  if (headLength > 0) std::memcpy(at + kSlotLengthSize, head, headLength);
  if (dataLength > 0) std::memcpy(at + kSlotLengthSize + headLength, data, dataLength);
  ring->writePosition = position + kSlotLengthSize + slotLength;
  return CM_RESULT_OK;
}

int cm_rbuffer_getData(CM_QZRingBuffer* ring, uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length) {
  if (ring == nullptr || buffer == nullptr || bufferCapacity == nullptr || length == nullptr) {
    return CM_RESULT_INVALID_ARGUMENT;
  }
  if (ring->readPosition == ring->writePosition) return CM_RESULT_NOTHING;
  // The reader has used up the data before the end, so it follows the writer to offset 0 and the
  // ring is linear again.
  if (ring->wrapped && ring->readPosition == ring->wrapPosition) {
    ring->readPosition = 0;
    ring->wrapped = false;
  }
  uint32_t slotLength = readSlotLength(*ring, ring->readPosition);
  if (slotLength > *bufferCapacity) {
    auto* grown =
        static_cast<uint8_t*>(*buffer == nullptr ? qzpi_malloc(slotLength) : qzpi_realloc(*buffer, slotLength));
    // readPosition has not passed the record yet, so it stays queued for a later call.
    if (grown == nullptr) return CM_RESULT_BUFFER_ALLOCATION;
    *buffer = grown;
    *bufferCapacity = slotLength;
  }
  std::memcpy(*buffer, ring->data + ring->readPosition + kSlotLengthSize, slotLength);
  *length = slotLength;
  ring->readPosition += kSlotLengthSize + slotLength;
  if (ring->readPosition == ring->writePosition) cm_rbuffer_clear(ring);
  return CM_RESULT_OK;
}

void cm_rbuffer_clear(CM_QZRingBuffer* ring) {
  if (ring == nullptr) return;
  ring->readPosition = 0;
  ring->writePosition = 0;
  ring->wrapPosition = 0;
  ring->wrapped = false;
}
