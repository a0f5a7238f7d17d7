// Audio player of one play loop: times audio frames like video frames; this client outputs
// no audio, so a pushed frame is only waited for. Player thread only.
#pragma once

#include "client_common/cm_env.h"
#include "client_common/cm_vplayer.h"

struct CM_AudioPlayer {
  CM_EnvAudioEncodeProperty encodeProperty;
  int playDelayControl;
};

// Waits for the frame's play time (at most limitMillis, on wakeEvent): true when it came,
// false when a stop woke the player.
bool cm_aplayer_push(const CM_AudioPlayer* player, const CM_PlayerFrame* frame, uint32_t limitMillis, void* wakeEvent);
