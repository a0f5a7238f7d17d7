// Media stream queue: up to 65,535 frame records in arrival order, their bytes in a sequential
// ring buffer. One thread enqueues (the download connection), one peeks and releases (the
// player); every operation holds the queue's lock. Peeked records and their bytes stay valid
// after the lock is released, until the same thread releases them.
#pragma once

#include <cstdint>

#include "client_common/cm_seqring.h"

enum {
  CM_MSQUE_CAPACITY = 65536,
  CM_MSQUE_INDEX_MASK = 0xFFFF,
  CM_MSQUE_MINIMUM_SIZE = 1024,
};

enum CM_MediaType {
  CM_MEDIA_TYPE_VIDEO = 0,
  CM_MEDIA_TYPE_AUDIO = 1,
};

// Times in milliseconds: E time on the engine's clock, C time on the client's.
struct CM_VideoFrameInfo {
  uint64_t encodeTime;
  uint64_t sendStartTime;
  uint64_t playTime;
  uint32_t frameType;  // 1 I-frame, 2 P-frame, 3 the third kind
  uint32_t sequenceNo;
  uint32_t frameSize;
  const uint8_t* data;
};

struct CM_AudioFrameInfo {
  uint64_t encodeTime;
  uint64_t sendStartTime;
  uint64_t playTime;
  uint32_t sequenceNo;
  uint32_t frameSize;
  const uint8_t* data;
};

// One slot: the frame info of the queue's media type.
union CM_MediaFrameInfo {
  CM_VideoFrameInfo video;
  CM_AudioFrameInfo audio;
};

struct CM_MediaStreamQueInfo {
  uint32_t releasedCount;
  uint32_t enqueuedCount;
  uint32_t capacity;
  uint32_t indexMask;
  CM_MediaFrameInfo* frames;
  CM_SequencialRingBuffer* ring;
  int mediaType;
  uint32_t closed;  // 1: every frame is refused
  void* lock;
};

// size bytes for the frames: 0; -2 size below 1024 or no output; -7 no memory for the ring; -1.
int cm_msque_create(uint32_t size, int mediaType, CM_MediaStreamQueInfo** queue);
void cm_msque_delete(CM_MediaStreamQueInfo* queue);
void cm_msque_clear(CM_MediaStreamQueInfo* queue);
// A closed queue refuses every frame until it is opened again; a new queue is open.
void cm_msque_setOpen(CM_MediaStreamQueInfo* queue, bool open);
// Copies the frame's bytes and its info in: 0; -11 full (records or bytes); -3 closed; -2 bad arguments.
int cm_msque_enqueue(CM_MediaStreamQueInfo* queue, const CM_MediaFrameInfo* frame);
// Releases the oldest frame: 0; -3 empty; -1 the ring refused.
int cm_msque_release(CM_MediaStreamQueInfo* queue);
// Pointers to the min(*count, queued) oldest records, oldest first: 0; -3 and *count 0 when empty.
int cm_msque_peek(CM_MediaStreamQueInfo* queue, CM_MediaFrameInfo** frames, uint32_t* count);
// The same from the `first`-oldest record on: -3 and *count 0 when fewer are queued.
int cm_msque_peekFrom(CM_MediaStreamQueInfo* queue, uint32_t first, CM_MediaFrameInfo** frames, uint32_t* count);
uint32_t cm_msque_count(CM_MediaStreamQueInfo* queue);
