/*
 * Ties the event control's player steps to the media queues and the player thread. Initialisation
 * puts decoder capabilities into the runtime store and keeps the rendering parameters; thread
 * creation then sets up the queues and hands them, with those parameters, to one thread record
 * kept in a global. Start turns a cast ID into the streams and timing mode the thread needs, and
 * stop goes through the same record. Thread creation must follow initialisation, because it passes
 * on the rendering parameters as they are at that moment.
 */
#include "client_common/cm_player.h"

#include <cstring>

#include "client_common/cm_env.h"
#include "client_common/cm_mstream.h"
#include "client_common/cm_playerthread.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

// Masks for the stream status word: 0x11 plays both kinds, 0x10 audio alone, and other bits are
// ignored here.
constexpr uint32_t kStreamVideoBit = 1u << 0;
constexpr uint32_t kStreamAudioBit = 1u << 4;
constexpr int kWantOutSize = 16;

// Written by initialisation, before any cast starts.
CM_PlayerVideoRenderingParam g_rendering = {};
// Null until the thread has been created; until then start fails and stop only empties the queues,
// as no loop can hold frames of them.
CM_PlayerThreadInfo* g_playerThread = nullptr;

void reportSystemError(void) { cm_eventctrl_onError(CM_ERROR_KIND_SYSTEM_0, CM_RESULT_INTERNAL_ERROR); }

// Only the exact text true counts as a yes: a missing key, a failed read, TRUE and 1 all mean no.
bool wantsOut(const char* key) {
  char value[kWantOutSize] = {};
  int length = 0;
  if (qzpi_config_get_value_by_name(key, value, sizeof(value), &length) != 0) return false;
  return std::strcmp(value, "true") == 0;
}

int storeVideoDecoderCapability(void) {
  QZPI_VideoDecodeCapability platform = {};
  int result = qzpi_video_get_decode_capability(&platform);
  if (result != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get decode capability.(%d)", result);
    return CM_RESULT_FAILURE;
  }
  CM_EnvVideoDecoderCapability capability = {};
  capability.maxWidth = static_cast<uint16_t>(platform.maxResolutionX);
  capability.maxHeight = static_cast<uint16_t>(platform.maxResolutionY);
  capability.maxFrameRate = static_cast<uint32_t>(platform.maxFrameRate);
  capability.maxBitRate = static_cast<uint32_t>(platform.maxBitrate);
  capability.decoderDelay = static_cast<uint32_t>(platform.delayTime);
  return cm_env_setVideoDecoderCapability(&capability);
}

// The platform has no audio decoder query: an audio stream is timed with no decoder delay.
int storeAudioDecoderCapability(void) {
  const CM_EnvAudioDecoderCapability capability = {};
  return cm_env_setAudioDecoderCapability(&capability);
}

// The media queues as the player thread reads them: the queue's records seen as player frames.
CM_PlayerFrame toPlayerFrame(const CM_VideoFrameInfo& info) {
  return {info.playTime, info.frameType, info.sequenceNo, info.frameSize, info.data};
}

// Audio records supply no frame type, so that field is 0.
CM_PlayerFrame toPlayerFrame(const CM_AudioFrameInfo& info) {
  return {info.playTime, 0, info.sequenceNo, info.frameSize, info.data};
}

// Serves both queues, whose record types differ: it picks the select with or without play control
// and turns the records it returns into player frames, in the same order.
template <typename Info>
int selectFrom(int (*withControl)(int32_t, int32_t, Info**, uint32_t*), int (*withoutControl)(Info**, uint32_t*),
               int playControl, uint32_t marginMillis, uint32_t lateMillis, CM_PlayerFrame* frames, uint32_t* count) {
  Info* infos[CM_PLAYER_BATCH_SIZE];
  // infos has room for one batch, so a larger request is cut down: 50 becomes 32, while 10 stays
  // 10.
  uint32_t selected = *count < CM_PLAYER_BATCH_SIZE ? *count : CM_PLAYER_BATCH_SIZE;
  const int result =
      playControl ? withControl(static_cast<int32_t>(marginMillis), static_cast<int32_t>(lateMillis), infos, &selected)
                  : withoutControl(infos, &selected);
  *count = result == CM_RESULT_OK ? selected : 0;
  // After a failed select the count is 0, so no unset pointer is read.
  for (uint32_t i = 0; i < *count; ++i) frames[i] = toPlayerFrame(*infos[i]);
  return result;
}

int selectVideo(int playControl, uint32_t marginMillis, uint32_t lateMillis, CM_PlayerFrame* frames, uint32_t* count) {
  return selectFrom(cm_mstream_selectVideo, cm_mstream_selectVideoAll, playControl, marginMillis, lateMillis, frames,
                    count);
}

int selectAudio(int playControl, uint32_t marginMillis, uint32_t lateMillis, CM_PlayerFrame* frames, uint32_t* count) {
  return selectFrom(cm_mstream_selectAudio, cm_mstream_selectAudioAll, playControl, marginMillis, lateMillis, frames,
                    count);
}

// The entries follow the field order of CM_PlayerFrameSource; swapping two of the same signature
// would still compile and would mix up video and audio.
const CM_PlayerFrameSource kMediaQueues = {selectVideo, selectAudio, cm_mstream_releaseVideo, cm_mstream_releaseAudio,
                                           cm_mstream_clear};

}  // namespace

int cm_player_initialize(const CM_PlayerVideoRenderingParam* rendering) {
  if (rendering == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  int result = CM_RESULT_OK;
  if (wantsOut("QZ_WANT_OUT_VIDEO")) {
    CM_DEBUG_LOG(CM_LOG_INFO, "Device support QZ_WANT_OUT_VIDEO");
    g_rendering = *rendering;
    result = storeVideoDecoderCapability();
    if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get video decoder capabilities.\n(%d)", result);
  }
  // Skipped once the video step has failed, so that one failure gives a single error report.
  if (result == CM_RESULT_OK && wantsOut("QZ_WANT_OUT_AUDIO")) {
    result = storeAudioDecoderCapability();
    if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get audio decoder capabilities.\n(%d)", result);
  }
  if (result != CM_RESULT_OK) {
    reportSystemError();
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

int cm_player_createThread(void) {
  // The queues come first, as the thread's source functions read them.
  int result = cm_mstream_initialize();
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create media stream manager.(%d)", result);
    reportSystemError();
    return CM_RESULT_FAILURE;
  }
  result = cm_playerthread_create(&kMediaQueues, &g_rendering, &g_playerThread);
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create player thread.(%d)", result);
    reportSystemError();
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

int cm_player_start(const char* castId) {
  if (castId == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  CM_PlayerCast cast = {};
  cm_util_copyText(cast.castId, sizeof(cast.castId), castId);
  uint32_t streams = 0;
  int result = cm_env_getStreamStatus(castId, &streams);
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get stream status.(%d)", result);
    reportSystemError();
    return CM_RESULT_FAILURE;
  }
  uint64_t playDelay = 0;
  // A play delay that cannot be read is treated as 0: the cast still plays, only without play
  // delay control.
  if (cm_env_getActivePlayDelayTime(&playDelay) != CM_RESULT_OK) playDelay = 0;
  cast.video = (streams & kStreamVideoBit) != 0;
  cast.audio = (streams & kStreamAudioBit) != 0;
  cast.playDelayControl = playDelay != 0;
  CM_DEBUG_LOG(CM_LOG_INFO, "cm_player_start(), Video(Download)=%d, Audio(Download)=%d, PlayDelayCtrl=%d", cast.video,
               cast.audio, cast.playDelayControl);
  // A missing thread takes the same path as a refused start, so both are logged and reported.
  result = g_playerThread != nullptr ? cm_playerthread_start(g_playerThread, &cast) : CM_RESULT_FAILURE;
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to start player thread.(%d)", result);
    reportSystemError();
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

int cm_player_stop(void) {
  if (g_playerThread == nullptr) {
    cm_mstream_clear();
    return CM_RESULT_OK;
  }
  // The thread's stop empties the queues itself. A timeout is logged and returned, but not
  // reported as a system error.
  int result = cm_playerthread_stop(g_playerThread);
  if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to stop player thread.(%d)", result);
  return result;
}

void cm_player_fillHandlers(CM_EventHandlers* handlers) {
  handlers->initializePlayer = cm_player_initialize;
  handlers->createPlayerThread = cm_player_createThread;
  handlers->startPlayer = cm_player_start;
  handlers->stopPlayer = cm_player_stop;
}
