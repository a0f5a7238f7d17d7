// The player thread: idle until a cast starts, then a play loop that takes the due frames from
// the media queues, waits for each one's play time and pushes it. Start and stop run on the
// event thread or the disconnecting thread; they hand over through the record's lock, the start
// event, the stop flag and the stopped event. Only the player thread takes and releases frames
// while a loop runs; the queues are emptied only when no loop holds frames of them.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/cm_env.h"
#include "client_common/cm_vplayer.h"
#include "client_common/qzccm_client.h"

constexpr uint32_t CM_PLAYER_BATCH_SIZE = 32;  // frames asked from a queue per round

// Where the frames come from: the media queues. Selects fill at most *count frames (the
// oldest, in order) and set *count to how many: 0, or -1 when the queue could not be read.
// With play control the queue drops late frames and stops before early ones; without, it only
// skips to an I-frame while it waits for one. A release removes that many oldest frames. Clear
// empties both queues and makes video wait for an I-frame.
struct CM_PlayerFrameSource {
  int (*selectVideo)(int playControl, uint32_t marginMillis, uint32_t lateMillis, CM_PlayerFrame* frames,
                     uint32_t* count);
  int (*selectAudio)(int playControl, uint32_t marginMillis, uint32_t lateMillis, CM_PlayerFrame* frames,
                     uint32_t* count);
  void (*releaseVideo)(uint32_t count);
  void (*releaseAudio)(uint32_t count);
  void (*clear)(void);
};

// What one cast plays.
struct CM_PlayerCast {
  char castId[CM_ENV_ID_SIZE];
  int video;
  int audio;
  int playDelayControl;
};

struct CM_PlayerThreadInfo {
  void* startEvent;     // manual reset; set while a cast is to play
  void* finishedEvent;  // manual reset; set when the thread ends
  void* stoppedEvent;   // manual reset; set when a play loop has ended
  void* thread;
  std::atomic<int32_t> stopFlag;  // ends the current play loop
  std::atomic<int32_t> exitFlag;  // ends the thread
  CM_PlayerCast cast;             // the next loop's cast, under lock
  void* wakeEvent;                // manual reset; set by stop and delete to cut a sleep short
  void* lock;                     // guards cast, loopRunning and clearOnExit
  bool loopRunning;
  bool clearOnExit;  // a stop gave up waiting: the thread empties the queues as it leaves
  std::atomic<bool> exited;
  CM_PlayerFrameSource source;
  CM_PlayerVideoRenderingParam rendering;
};

// Creates the record and the idle thread: 0 and *info; -2 missing argument; -1 (nothing left).
int cm_playerthread_create(const CM_PlayerFrameSource* source, const CM_PlayerVideoRenderingParam* rendering,
                           CM_PlayerThreadInfo** info);
// Ends the thread (stopping a loop first) and frees the record: 0; -10 when the thread did not
// end within 1000 ms (the record is then kept for it).
int cm_playerthread_delete(CM_PlayerThreadInfo* info);
// Plays the cast from the thread's next round: 0; -2 missing argument; -1 the start event
// could not be set.
int cm_playerthread_start(CM_PlayerThreadInfo* info, const CM_PlayerCast* cast);
// Ends the play loop and waits at most 1000 ms for it; then empties the queues: 0 (also when
// nothing played); -10 when the loop did not end in time (the thread empties them as it leaves).
int cm_playerthread_stop(CM_PlayerThreadInfo* info);
