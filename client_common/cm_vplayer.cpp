/*
 * Paces encoded video frames and hands them to the platform. The player first waits with a frame's
 * play time and, when that answers true, pushes the same frame, which is repacked into the
 * application's record without copying its picture bytes.
 */
#include "client_common/cm_vplayer.h"

#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

uint32_t cm_vplayer_sleepMillis(uint64_t playTime, uint64_t now, uint32_t limitMillis) {
  // Subtracting unsigned and then reading the result as signed keeps late frames negative: 40 ms
  // late gives -40 and no sleep, while 50 ms ahead with a limit of 30 sleeps 30.
  const int64_t ahead = static_cast<int64_t>(playTime - now);
  if (ahead <= 0) return 0;
  return ahead < static_cast<int64_t>(limitMillis) ? static_cast<uint32_t>(ahead) : limitMillis;
}

bool cm_vplayer_waitForPlayTime(int playDelayControl, uint64_t playTime, uint32_t limitMillis, void* wakeEvent) {
  if (!playDelayControl) return true;
  uint64_t now = 0;
  qzpi_time(&now);
  const uint32_t sleep = cm_vplayer_sleepMillis(playTime, now, limitMillis);
  if (sleep == 0) return true;
  // Only 0 means wakeEvent was set. A timeout counts as due, even when the limit cut the sleep
  // short.
  return qzpi_wait_event(wakeEvent, static_cast<int>(sleep)) != 0;
}

int32_t cm_vplayer_frameType(uint32_t qztpFrameType) {
  switch (qztpFrameType) {
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 0;
  }
}

int cm_vplayer_push(const CM_VideoPlayer* player, const CM_PlayerFrame* frame) {
  if (player == nullptr || frame == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_VideoPushData push;
  push.data = frame->data;
  push.size = static_cast<int32_t>(frame->frameSize);
  push.frameType = cm_vplayer_frameType(frame->frameType);
  push.sequenceNo = static_cast<int32_t>(frame->sequenceNo);
  push.playCTime = frame->playTime;
  if (qzpi_video_push(&push) != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to push video frame. seq(%u)", frame->sequenceNo);
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}
