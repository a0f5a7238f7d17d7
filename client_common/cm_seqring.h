// Sequential ring buffer: frame bytes kept contiguously, one frame after the other, written at
// the newest end and released from the oldest end. A frame is never split; equal read and write
// positions always mean empty. Any thread: every operation holds the ring's lock.
#pragma once

#include <cstdint>

struct CM_SequencialRingBuffer {
  uint8_t* buffer;
  uint32_t size;
  uint32_t readPosition;
  uint32_t writePosition;
  uint32_t lapEnd;  // last byte of the old lap once writing went back to 0; size - 1 otherwise
  uint32_t bytesInUse;
  void* lock;
};

// 0; -2 size 0 or no output; -7 the record or its memory cannot be allocated; -1 no lock.
int cm_seqring_create(uint32_t size, CM_SequencialRingBuffer** ring);
void cm_seqring_delete(CM_SequencialRingBuffer* ring);
// Empties the ring (positions 0, lap end size - 1, nothing in use).
void cm_seqring_clear(CM_SequencialRingBuffer* ring);
// Copies length bytes in as the newest frame: 0 and *address; -11 no space; -2 bad arguments.
int cm_seqring_write(CM_SequencialRingBuffer* ring, const uint8_t* data, uint32_t length, uint8_t** address);
// Releases the oldest frame of that length: 0; -3 when the oldest frame cannot be that long.
int cm_seqring_release(CM_SequencialRingBuffer* ring, uint32_t length);
