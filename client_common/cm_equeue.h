// The engine's event queue: a byte ring of event records and the queue lock. Any thread queues;
// the event thread takes. The lock is held only to append or take one record, to empty the ring
// or to open and close the queue. The queue is open for one session at a time: a closed queue
// (between a disconnect and the next connect) drops every event, and an open one drops those of
// threads that worked for an earlier session.
#pragma once

#include <cstdint>

#include "client_common/cm_rbuffer.h"

// Head of an event record in the ring; the data bytes follow it.
struct CM_EventQueueData {
  uint32_t type;
  uint32_t reserved;
  uint32_t value;
  uint32_t dataLength;
};

struct CM_EventQueue {
  CM_QZRingBuffer ring;
  void* lock;
  bool open;
  uint32_t session;  // the session the queue is open for
  void* wakeEvent;   // set after each append while the queue is open
};

// 0; -7 the ring could not be allocated; -1 the lock could not be created. Starts closed.
int cm_equeue_create(CM_EventQueue* queue, uint32_t capacity);
void cm_equeue_delete(CM_EventQueue* queue);
// Empties the ring and accepts the events of `session` from now on, waking `wakeEvent` after each.
void cm_equeue_open(CM_EventQueue* queue, void* wakeEvent, uint32_t session);
// Empties the ring and drops every event from now on.
void cm_equeue_close(CM_EventQueue* queue);
// `callerSession` is the session the calling thread works for, 0 for any session. Clearing
// empties the ring unless the caller's session has ended.
void cm_equeue_clear(CM_EventQueue* queue, uint32_t callerSession);
// Copies the event in: 0 (also when the event is dropped: the queue is closed or the caller's
// session has ended), -11 ring full.
int cm_equeue_enqueueEvent(CM_EventQueue* queue, uint32_t callerSession, uint32_t type, uint32_t value,
                           const void* data, uint32_t dataLength);
// Copies the oldest event out into *buffer (grown as needed): 0, -3 empty, -7 growing failed.
int cm_equeue_dequeueEvent(CM_EventQueue* queue, uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length);
