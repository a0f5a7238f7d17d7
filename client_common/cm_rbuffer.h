// The byte ring behind the event queue: variable-size records, each in a slot of a 32-bit slot
// length and the record rounded up to 4 bytes, taken out oldest first. No lock of its own: the
// event queue's lock guards every call.
#pragma once

#include <cstdint>

struct CM_QZRingBuffer {
  uint8_t* data;
  uint32_t capacity;
  uint32_t readPosition;
  uint32_t writePosition;
  uint32_t wrapPosition;  // where the data before the end stops, while the writer has wrapped
  bool wrapped;
};

// 0, or -7 when the ring's block cannot be allocated.
int cm_rbuffer_create(CM_QZRingBuffer* ring, uint32_t capacity);
void cm_rbuffer_delete(CM_QZRingBuffer* ring);
// Appends a record made of `head` and `data`: 0, -11 when it does not fit.
int cm_rbuffer_addData(CM_QZRingBuffer* ring, const void* head, uint32_t headLength, const void* data,
                       uint32_t dataLength);
// Copies the oldest record into *buffer (grown with qzpi_realloc when it is too small) and
// releases its slot: 0 with its rounded length, -3 when the ring is empty, -7 when growing failed.
int cm_rbuffer_getData(CM_QZRingBuffer* ring, uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length);
void cm_rbuffer_clear(CM_QZRingBuffer* ring);
