// Video player of one play loop: waits for a frame's play time and hands the frame, still
// encoded, to the application through the platform's video push. Also the shared wait for a
// play time. Player thread only.
#pragma once

#include <cstdint>

#include "client_common/cm_env.h"
#include "client_common/qzccm_client.h"

// One frame as the player handles it: a view of a queued frame; data points into the queue
// and stays valid until the player releases the frame.
struct CM_PlayerFrame {
  uint64_t playTime;    // client clock, ms
  uint32_t frameType;   // QZTP frame type: 1 I-frame, 2 P-frame, 3 the third kind (video only)
  uint32_t sequenceNo;  // as the engine numbered it
  uint32_t frameSize;   // bytes
  const uint8_t* data;
};

struct CM_VideoPlayer {
  CM_EnvVideoEncodeProperty encodeProperty;
  CM_PlayerVideoRenderingParam rendering;  // kept for the renderer; read by nothing here
  int playDelayControl;
};

// Sleep before a frame with that play time: the signed distance from now, at least 0 and at
// most limitMillis, so that a play time just passed or a clock that jumped never stalls.
uint32_t cm_vplayer_sleepMillis(uint64_t playTime, uint64_t now, uint32_t limitMillis);

// With play-delay control, sleeps until the play time (at most limitMillis) on wakeEvent, which
// the player's stop sets. True: the time has come; false: woken by a stop (nothing to push).
bool cm_vplayer_waitForPlayTime(int playDelayControl, uint64_t playTime, uint32_t limitMillis, void* wakeEvent);

// Frame type as the application knows it: 1 -> 0, 2 -> 1, 3 -> 2, anything else 0.
int32_t cm_vplayer_frameType(uint32_t qztpFrameType);

// Hands one frame to qzpi_video_push (the caller has waited for its play time): 0; -2 missing
// player or frame; -1 the push failed.
int cm_vplayer_push(const CM_VideoPlayer* player, const CM_PlayerFrame* frame);
