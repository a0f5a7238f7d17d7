/*
 * Leaves the waiting to the video player, keyed by this player's own delay control.
 */
#include "client_common/cm_aplayer.h"

bool cm_aplayer_push(const CM_AudioPlayer* player, const CM_PlayerFrame* frame, uint32_t limitMillis, void* wakeEvent) {
  return cm_vplayer_waitForPlayTime(player->playDelayControl, frame->playTime, limitMillis, wakeEvent);
}
