// Media stream manager: gives each received video and audio frame its play time on the client
// clock, announces every video frame, and queues the frames for the player, which selects the
// due ones, pushes them and releases them. The download connection's thread receives; the player
// thread selects, drops and releases; each queue has its own lock and the manager's flags and
// times are atomics. Initialised before any frame can arrive.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/cm_msque.h"
#include "client_common/cm_qztpconv.h"

enum {
  CM_MSTREAM_DEFAULT_MEMORY_SIZE = 10 * 1024 * 1024,
  CM_MSTREAM_SELECT_LIMIT = 32,
};

enum CM_DecoderLatencyControlMode {
  CM_LATENCY_CONTROL_NONE = 0,
  CM_LATENCY_CONTROL_EARLY = 1,
  CM_LATENCY_CONTROL_LATE = 2,
};

struct CM_MediaStreamInfo {
  CM_MediaStreamQueInfo* videoQueue;
  CM_MediaStreamQueInfo* audioQueue;
  std::atomic<int32_t> waitForIFrame;  // the player drops video frames other than I-frames
  int32_t decoderLatencyControlMode;
  std::atomic<int32_t> audioPushAdditionalTime;  // ms
  std::atomic<int32_t> videoPushAdditionalTime;  // ms
  // The receiving side skips video frames other than I-frames after a frame was refused (queue full).
  std::atomic<int32_t> receiveSkipsToIFrame;
};

// Replaces the manager and its queues (90 % / 10 % of QZ_AVAILABLE_MEMORY_SIZE): 0 or the error.
int cm_mstream_initialize(void);
// A queue of `size` bytes; after a memory failure up to three more tries, each with half the size.
int cm_mstream_createQueue(uint32_t size, int mediaType, CM_MediaStreamQueInfo** queue);
// The queues take frames again (a cast's streams begin); the push additional times of the
// cast's streams and the decoder latency control mode.
int cm_mstream_start(const char* castId);
// A parsed 0x0101 or 0x0102 payload; anything else is ignored. 0, or the refused enqueue's result.
int cm_mstream_receive(const CM_QZTPParsedPayload* payload);
// Empties both queues, which take no frame until the next cm_mstream_start: the download
// connection of the ended cast runs on until its engine is disconnected, and a frame it still
// received would otherwise be the first to play in the next cast. The next video frame that
// plays is an I-frame. The player, when it stops.
void cm_mstream_clear(void);

// The oldest due frames (at most min(*count, 32)) into frames[], their number into *count: 0; -2
// missing array or count; -1 no manager. Frames dropped on the way are released here.
int cm_mstream_selectVideo(int32_t marginMs, int32_t timeDifferenceMs, CM_VideoFrameInfo** frames, uint32_t* count);
int cm_mstream_selectVideoAll(CM_VideoFrameInfo** frames, uint32_t* count);
int cm_mstream_selectAudio(int32_t marginMs, int32_t timeDifferenceMs, CM_AudioFrameInfo** frames, uint32_t* count);
// The oldest audio frames, up to *count, without checks.
int cm_mstream_selectAudioAll(CM_AudioFrameInfo** frames, uint32_t* count);
// Releases the n oldest frames (the ones selected and pushed).
void cm_mstream_releaseVideo(uint32_t count);
void cm_mstream_releaseAudio(uint32_t count);

// The manager, for the player and for tests; null before initialisation.
CM_MediaStreamInfo* cm_mstream_get(void);
