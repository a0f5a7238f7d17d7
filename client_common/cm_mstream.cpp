/*
 * Turns parsed frame payloads into queue records with a computed play time, and hands the player
 * the oldest records that are due when it asks. On the way in, cm_mstream_receive picks the video
 * or audio path, which adds the play delay and the stream's additional times before the enqueue.
 * On the way out, the timed selects share one walk over the oldest records; taken records stay
 * queued until the matching release call. Two flags keep video decodable: receiveSkipsToIFrame
 * guards the queue's entrance, waitForIFrame its exit. After cm_mstream_clear has closed the
 * queues, cm_mstream_start must run before frames are accepted again.
 */
#include "client_common/cm_mstream.h"

#include <algorithm>
#include <new>

#include "client/QZConfigKey.h"
#include "client_common/cm_config.h"
#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/cm_timesync.h"
#include "client_common/cm_util.h"
#include "client_common/qzccm_client.h"
#include "client_common/qzpi.h"

namespace {

constexpr uint32_t kIFrame = 1;
constexpr uint32_t kVideoStream = 0x01;  // stream status bits
constexpr uint32_t kAudioStream = 0x10;
constexpr int kQueueRetries = 3;

// Created by cm_mstream_initialize before any frame can arrive; replaced only while no player runs.
CM_MediaStreamInfo* g_stream = nullptr;
// Read once at initialisation.
int32_t g_playDelayAdjust = 0;
// Added to video play times but not to audio ones, so it shifts video against audio.
int32_t g_videoAdditionalDelayAdjust = 0;

// The value starts at 0, so a lookup that writes nothing means no adjustment.
int32_t readSigned(const char* key) {
  int value = 0;
  cm_config_getIntValueByName(key, &value);
  return value;
}

// The manager was built by placement new in a qzpi_malloc block, so it takes an explicit
// destructor call and qzpi_free; a plain delete would hand the block to the wrong allocator. The
// queues go first because their pointers lie in that block.
void deleteManager(CM_MediaStreamInfo* stream) {
  if (stream == nullptr) return;
  cm_msque_delete(stream->videoQueue);
  cm_msque_delete(stream->audioQueue);
  stream->~CM_MediaStreamInfo();
  qzpi_free(stream);
}

uint64_t activePlayDelay() {
  uint64_t playDelay = 0;
  cm_env_getActivePlayDelayTime(&playDelay);
  return playDelay;
}

// Client play time of an engine encode time with the additional times that apply to the stream.
uint64_t playTimeOf(uint64_t encodeCTime, int64_t additional) {
  // A negative sum works as well: the cast wraps modulo 2^64 and the addition wraps back. With an
  // encode time of 10000, a play delay of 500, additional -80 and no adjustment, the result is
  // 10420.
  return encodeCTime + activePlayDelay() + static_cast<uint64_t>(additional + int64_t(g_playDelayAdjust));
}

uint64_t now() {
  uint64_t millis = 0;
  qzpi_time(&millis);
  return millis;
}

void notifyVideoFrame(const CM_QZTPVideoFrameRecord& record, uint64_t encodeCTime) {
  CM_VideoFrameNotifyInfo info{};
  info.encodeCTime = encodeCTime;
  info.encodeETime = record.encodeETime;
  info.receiveCTime = now();
  info.frameSize = static_cast<int32_t>(record.frameSize);
  info.frameType = record.frameType;
  info.sequenceNo = static_cast<int32_t>(record.sequenceNo);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED, 0, &info, sizeof(info));
}

// The notification goes out before the skip check, so frames that never reach the queue are
// announced too.
int receiveVideo(const CM_QZTPVideoFrameRecord& record) {
  uint64_t encodeCTime = cm_timesync_convertETimeToCTime(record.encodeETime);
  notifyVideoFrame(record, encodeCTime);
  bool isIFrame = record.frameType == kIFrame;
  // A skipped frame counts as success: the loss that set the flag was already returned by the
  // enqueue that failed.
  if (g_stream->receiveSkipsToIFrame.load() != 0 && !isIFrame) return CM_RESULT_OK;
  CM_MediaFrameInfo frame{};
  frame.video.encodeTime = record.encodeETime;
  frame.video.sendStartTime = record.sendStartETime;
  frame.video.playTime =
      playTimeOf(encodeCTime, int64_t(g_stream->videoPushAdditionalTime.load()) + g_videoAdditionalDelayAdjust);
  frame.video.frameType = record.frameType;
  frame.video.sequenceNo = record.sequenceNo;
  frame.video.frameSize = record.frameSize;
  frame.video.data = record.frame;
  int result = cm_msque_enqueue(g_stream->videoQueue, &frame);
  // Only an I-frame that was really queued ends the skipping; a refused one leaves the flag set.
  // CM_RESULT_NOTHING, a closed queue, does not start it. The exchange lets one warning through
  // for each run of lost frames.
  if (result == CM_RESULT_OK) {
    if (isIFrame) g_stream->receiveSkipsToIFrame.store(0);
  } else if (result != CM_RESULT_NOTHING && g_stream->receiveSkipsToIFrame.exchange(1) == 0) {
    // The frames after a lost one have no reference until the next I-frame.
    CM_DEBUG_LOG(CM_LOG_WARNING, "Video frame dropped (%d): skipping to the next I-Frame.", result);
  }
  return result;
}

// Audio has no skip state: a refused frame is lost alone and the next one is tried as usual.
int receiveAudio(const CM_QZTPAudioFrameRecord& record) {
  CM_MediaFrameInfo frame{};
  frame.audio.encodeTime = record.encodeETime;
  frame.audio.sendStartTime = record.sendStartETime;
  frame.audio.playTime =
      playTimeOf(cm_timesync_convertETimeToCTime(record.encodeETime), g_stream->audioPushAdditionalTime.load());
  frame.audio.sequenceNo = record.sequenceNo;
  frame.audio.frameSize = record.frameSize;
  frame.audio.data = record.frame;
  return cm_msque_enqueue(g_stream->audioQueue, &frame);
}

// kDue goes to the player and kTooEarly ends the walk; the other three are reasons to drop a
// frame.
enum Verdict { kDue, kTooEarly, kNotIFrame, kLate, kFarAhead };

// One reading of the clock and the limits for a whole walk, so the frames of one call are judged
// against the same moment. Value-initialised, enabled is false and judgeTime passes every frame.
struct PlayControl {
  bool enabled;
  int64_t margin;
  int64_t timeDifference;
  int64_t now;
  int64_t judgementTime;
};

PlayControl playControl(int32_t marginMs, int32_t timeDifferenceMs) {
  return {true, marginMs, timeDifferenceMs, int64_t(now()), int64_t(cm_env_getErrorJudgementTime())};
}

// With now 10000, margin 10, time difference 50 and judgement time 5000, a play time below 9950 is
// late, 9950 to 10009 is due, 10010 to 15000 is too early and anything above is far ahead. The
// far-ahead test must precede the too-early one, which such a frame would meet as well.
Verdict judgeTime(const PlayControl& control, uint64_t playTime) {
  if (!control.enabled) return kDue;
  int64_t play = int64_t(playTime);
  if (play + control.timeDifference < control.now) return kLate;
  // A bogus encode time or an engine clock jump would hold every later frame back.
  if (play > control.now + control.judgementTime) return kFarAhead;
  if (play >= control.now + control.margin) return kTooEarly;
  return kDue;
}

// The I-frame rule comes before the time check, so during the wait a P-frame is dropped even if it
// is still too early, and also when the time checks are off.
Verdict judgeVideo(const PlayControl& control, const CM_VideoFrameInfo& frame) {
  if (g_stream->waitForIFrame.load() != 0 && frame.frameType != kIFrame) return kNotIFrame;
  return judgeTime(control, frame.playTime);
}

void logDrop(Verdict verdict) {
  switch (verdict) {
    case kNotIFrame:
      CM_DEBUG_LOG(CM_LOG_TRACE, "Discard video frames until we meet I-Frame.");
      break;
    case kLate:
      CM_DEBUG_LOG(CM_LOG_TRACE, "Time over : Video frame was removed.");
      break;
    default:
      CM_DEBUG_LOG(CM_LOG_WARNING, "Play time beyond the error judgement time: frame was removed.");
      break;
  }
}

// Walks the oldest frames: due ones go to `frames`, frames to drop are released while nothing has
// been taken yet; a frame to drop behind taken ones ends the walk (the next pass drops it), since
// a release always removes the oldest frame.
template <typename Info, typename Judge, typename OnDrop, typename OnDue>
int walk(CM_MediaStreamQueInfo* queue, uint32_t limit, Info** frames, uint32_t* count, Judge judge, OnDrop onDrop,
         OnDue onDue) {
  CM_MediaFrameInfo* oldest[CM_MSTREAM_SELECT_LIMIT];
  uint32_t peeked = std::min<uint32_t>(limit, CM_MSTREAM_SELECT_LIMIT);
  int result = cm_msque_peek(queue, oldest, &peeked);
  *count = 0;
  // An empty queue is an ordinary pass: success with a count of 0.
  if (result == CM_RESULT_NOTHING) return CM_RESULT_OK;
  if (result != CM_RESULT_OK) return CM_RESULT_FAILURE;
  uint32_t taken = 0;
  // For the verdicts late, due, due, late, due, the first frame is released, the next two are
  // returned and the walk stops at the fourth. The last one has to wait for a later call although
  // it is due.
  for (uint32_t i = 0; i < peeked; ++i) {
    Info* frame = reinterpret_cast<Info*>(oldest[i]);
    Verdict verdict = judge(*frame);
    if (verdict == kDue) {
      frames[taken++] = frame;
      // Must run before the next frame is judged: for video it clears waitForIFrame, which lets
      // the P-frames behind a taken I-frame pass in the same walk.
      onDue();
      continue;
    }
    if (verdict == kTooEarly || taken > 0) break;
    onDrop(verdict);
    cm_msque_release(queue);
  }
  *count = taken;
  return CM_RESULT_OK;
}

int selectVideo(const PlayControl& control, CM_VideoFrameInfo** frames, uint32_t* count) {
  if (frames == nullptr || count == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_stream == nullptr) return CM_RESULT_FAILURE;
  return walk(
      g_stream->videoQueue, *count, frames, count,
      [&](const CM_VideoFrameInfo& frame) { return judgeVideo(control, frame); },
      [](Verdict verdict) {
        logDrop(verdict);
        // A frame dropped for its time leaves its successors without a reference, so the wait
        // begins again. For kNotIFrame the wait is already on.
        if (verdict != kNotIFrame) g_stream->waitForIFrame.store(1);
      },
      [] { g_stream->waitForIFrame.store(0); });
}

// Ends at the first refusal, so a count above the number of queued frames just empties the queue.
void releaseFrames(CM_MediaStreamQueInfo* queue, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (cm_msque_release(queue) != CM_RESULT_OK) return;
  }
}

// Push additional times for the decoder delays of the cast's streams.
void pushAdditionalTimes(int mode, uint32_t streams, int32_t* video, int32_t* audio) {
  const CM_EnvVideoDecoderCapability* videoCapability = nullptr;
  const CM_EnvAudioDecoderCapability* audioCapability = nullptr;
  cm_env_getVideoDecoderCapability(&videoCapability);
  cm_env_getAudioDecoderCapability(&audioCapability);
  int32_t videoDelay = videoCapability != nullptr ? int32_t(videoCapability->decoderDelay) : 0;
  int32_t audioDelay = audioCapability != nullptr ? int32_t(audioCapability->decoderDelay) : 0;
  bool hasVideo = (streams & kVideoStream) != 0;
  bool hasAudio = (streams & kAudioStream) != 0;
  *video = 0;
  *audio = 0;
  // Early mode moves each stream forward by its own decoder delay: with 80 ms for video and 30 ms
  // for audio, the times are -80 and -30.
  if (mode == CM_LATENCY_CONTROL_EARLY) {
    if (hasVideo) *video = -videoDelay;
    if (hasAudio) *audio = -audioDelay;
  } else if (mode == CM_LATENCY_CONTROL_LATE && hasVideo && hasAudio) {
    // Late mode holds back the stream with the faster decoder by the difference: the same 80 and
    // 30 give audio +50 and video 0. With a single stream there is nothing to align and both stay
    // 0.
    if (videoDelay > audioDelay) {
      *audio = videoDelay - audioDelay;
    } else {
      *video = audioDelay - videoDelay;
    }
  }
}

}  // namespace

// Only a memory failure is worth a smaller try. A size of 4000 is tried as 4000 and 2000; the next
// half, 1000, is below the minimum and ends in CM_RESULT_FAILURE.
int cm_mstream_createQueue(uint32_t size, int mediaType, CM_MediaStreamQueInfo** queue) {
  int result = cm_msque_create(size, mediaType, queue);
  for (int retry = 0; retry < kQueueRetries && result == CM_RESULT_BUFFER_ALLOCATION; ++retry) {
    size /= 2;
    if (size < CM_MSQUE_MINIMUM_SIZE) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "Stream size is too small.");
      return CM_RESULT_FAILURE;
    }
    result = cm_msque_create(size, mediaType, queue);
  }
  // Running out of memory on the last try keeps its own code; other errors are folded into
  // CM_RESULT_FAILURE.
  return result == CM_RESULT_OK || result == CM_RESULT_BUFFER_ALLOCATION ? result : CM_RESULT_FAILURE;
}

int cm_mstream_initialize(void) {
  int memorySize = 0;
  if (cm_config_getIntValue(QZ_CONFIG_KEY_AVAILABLE_MEMORY_SIZE, &memorySize) != CM_RESULT_OK || memorySize <= 0) {
    memorySize = CM_MSTREAM_DEFAULT_MEMORY_SIZE;
  }
  // The old manager goes before the new one is built, so their queues never take memory together.
  // If a later step fails, g_stream stays null and the receive and select calls return
  // CM_RESULT_FAILURE.
  deleteManager(g_stream);
  g_stream = nullptr;
  void* block = qzpi_malloc(sizeof(CM_MediaStreamInfo));
  if (block == nullptr) return CM_RESULT_FAILURE;
  qzpi_memset(block, sizeof(CM_MediaStreamInfo));
  auto* stream = new (block) CM_MediaStreamInfo();
  // The first video frame ever handed out has to be an I-frame.
  stream->waitForIFrame.store(1);
  // The default of 10485760 bytes gives 9437184 for video and 1048576 for audio.
  int result = cm_mstream_createQueue(uint32_t(double(memorySize) * 0.9), CM_MEDIA_TYPE_VIDEO, &stream->videoQueue);
  if (result == CM_RESULT_OK) {
    result = cm_mstream_createQueue(uint32_t(double(memorySize) * 0.1), CM_MEDIA_TYPE_AUDIO, &stream->audioQueue);
  }
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create the media stream queues.(%d)", result);
    deleteManager(stream);
    return result;
  }
  int mode = 0;
  cm_config_getIntValueByName("QZ_PLAY_DECODER_LATENCY_CONTROL_MODE", &mode);
  stream->decoderLatencyControlMode = (mode == CM_LATENCY_CONTROL_EARLY || mode == CM_LATENCY_CONTROL_LATE) ? mode : 0;
  g_playDelayAdjust = readSigned("QZ_PLAY_DELAY_ADJUST");
  g_videoAdditionalDelayAdjust = readSigned("QZ_PLAY_VIDEO_ADDITIONAL_DELAY_ADJUST");
  // Published last, so the other functions never find a manager with a queue or setting missing.
  g_stream = stream;
  return CM_RESULT_OK;
}

// Leaves waitForIFrame alone: cm_mstream_initialize and cm_mstream_clear have already set it for
// the cast to come.
int cm_mstream_start(const char* castId) {
  if (g_stream == nullptr) return CM_RESULT_FAILURE;
  cm_msque_setOpen(g_stream->videoQueue, true);
  cm_msque_setOpen(g_stream->audioQueue, true);
  uint32_t streams = 0;
  if (cm_env_getStreamStatus(castId, &streams) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get the stream status of the cast.");
    return CM_RESULT_FAILURE;
  }
  int32_t video = 0;
  int32_t audio = 0;
  pushAdditionalTimes(g_stream->decoderLatencyControlMode, streams, &video, &audio);
  g_stream->videoPushAdditionalTime.store(video);
  g_stream->audioPushAdditionalTime.store(audio);
  g_stream->receiveSkipsToIFrame.store(0);
  return CM_RESULT_OK;
}

int cm_mstream_receive(const CM_QZTPParsedPayload* payload) {
  if (payload == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_stream == nullptr) return CM_RESULT_FAILURE;
  if (payload->dataType == CM_QZTP_VIDEO_FRAME) return receiveVideo(payload->videoFrame);
  if (payload->dataType == CM_QZTP_AUDIO_FRAME) return receiveAudio(payload->audioFrame);
  return CM_RESULT_OK;
}

void cm_mstream_clear(void) {
  if (g_stream == nullptr) return;
  // Closing has to precede emptying; otherwise a frame arriving between the two steps would remain
  // in the queue.
  cm_msque_setOpen(g_stream->videoQueue, false);
  cm_msque_setOpen(g_stream->audioQueue, false);
  cm_msque_clear(g_stream->videoQueue);
  cm_msque_clear(g_stream->audioQueue);
  g_stream->waitForIFrame.store(1);
  g_stream->receiveSkipsToIFrame.store(0);
}

int cm_mstream_selectVideo(int32_t marginMs, int32_t timeDifferenceMs, CM_VideoFrameInfo** frames, uint32_t* count) {
  return selectVideo(playControl(marginMs, timeDifferenceMs), frames, count);
}

// The empty PlayControl switches off the time checks, but the wait for an I-frame still applies.
int cm_mstream_selectVideoAll(CM_VideoFrameInfo** frames, uint32_t* count) {
  return selectVideo(PlayControl{}, frames, count);
}

int cm_mstream_selectAudio(int32_t marginMs, int32_t timeDifferenceMs, CM_AudioFrameInfo** frames, uint32_t* count) {
  if (frames == nullptr || count == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_stream == nullptr) return CM_RESULT_FAILURE;
  PlayControl control = playControl(marginMs, timeDifferenceMs);
  return walk(
      g_stream->audioQueue, *count, frames, count,
      [&](const CM_AudioFrameInfo& frame) { return judgeTime(control, frame.playTime); },
      [](Verdict verdict) {
        // Late audio has its own text because logDrop's speaks of video. kNotIFrame cannot occur,
        // as the audio judge looks at the time alone.
        if (verdict == kLate) CM_DEBUG_LOG(CM_LOG_TRACE, "Time over : Audio frame was removed.");
        if (verdict == kFarAhead) logDrop(verdict);
      },
      [] {});
}

// Not bound to one batch of 32: it peeks in chunks, each starting behind the frames already
// collected, and releases nothing, so the offsets stay right. With 70 frames queued and 100
// wanted, the chunks are 32, 32 and 6, and the next peek finds nothing and ends the loop.
int cm_mstream_selectAudioAll(CM_AudioFrameInfo** frames, uint32_t* count) {
  if (frames == nullptr || count == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  if (g_stream == nullptr) return CM_RESULT_FAILURE;
  uint32_t wanted = *count;
  *count = 0;
  while (*count < wanted) {
    CM_MediaFrameInfo* oldest[CM_MSTREAM_SELECT_LIMIT];
    uint32_t chunk = std::min<uint32_t>(wanted - *count, CM_MSTREAM_SELECT_LIMIT);
    if (cm_msque_peekFrom(g_stream->audioQueue, *count, oldest, &chunk) != CM_RESULT_OK) break;
    for (uint32_t i = 0; i < chunk; ++i) frames[(*count)++] = &oldest[i]->audio;
  }
  return CM_RESULT_OK;
}

void cm_mstream_releaseVideo(uint32_t count) {
  if (g_stream != nullptr) releaseFrames(g_stream->videoQueue, count);
}

void cm_mstream_releaseAudio(uint32_t count) {
  if (g_stream != nullptr) releaseFrames(g_stream->audioQueue, count);
}

CM_MediaStreamInfo* cm_mstream_get(void) { return g_stream; }
