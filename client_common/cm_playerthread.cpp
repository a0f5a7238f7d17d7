/*
 * Runs one long-lived thread that waits for a start, plays a cast until it is stopped or fails,
 * and then waits again. Each round of the play loop refills a small batch per stream from the
 * queues, pushes frames in play-time order and releases each one after its push. Start and stop
 * talk to the thread through the events and flags of the shared record; whether a loop is running
 * is decided under the record's lock, and that answer settles who may empty the queues. The record
 * may be freed only after the thread has left it.
 */
#include "client_common/cm_playerthread.h"

#include <new>

#include "client_common/cm_aplayer.h"
#include "client_common/cm_config.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

// Delete does not set the start event, so an idle thread notices the exit flag at the end of this
// wait at the latest.
constexpr int kIdleWaitMillis = 31;
// A wait of zero only tests the event; being manual reset, it stays set.
constexpr int kStartCheckMillis = 0;
constexpr int kStopWaitMillis = 1000;
constexpr int kExitPollMillis = 1;
constexpr uint32_t kSinglePendingSlackMillis = 5;

constexpr int kDefaultMarginMillis = 100;
constexpr int kDefaultLateMillis = 10;
constexpr int kDefaultIntervalMillis = 1;

struct Settings {
  uint32_t marginMillis;
  uint32_t lateMillis;
  uint32_t intervalMillis;
};

// Frames selected from one queue and not pushed yet.
struct Pending {
  // Entries from next up to count are still to be pushed; equal values, as in a new record, mean
  // empty.
  CM_PlayerFrame frames[CM_PLAYER_BATCH_SIZE];
  uint32_t count = 0;
  uint32_t next = 0;
  bool empty() const { return next == count; }
  const CM_PlayerFrame& first() const { return frames[next]; }
};

struct PlayLoop {
  CM_PlayerThreadInfo* info;
  CM_PlayerCast cast;
  Settings settings;
  CM_VideoPlayer video;
  CM_AudioPlayer audio;
  Pending videoPending;
  Pending audioPending;
};

// A missing or negative setting gives the fallback. Zero is accepted, and as the thread interval
// it means no sleep between rounds.
uint32_t readSetting(const char* key, int fallback) {
  int value = 0;
  if (cm_config_getIntValueByName(key, &value) != CM_RESULT_OK || value < 0) value = fallback;
  return static_cast<uint32_t>(value);
}

Settings readSettings() {
  return {readSetting("QZ_PLAY_CONTROL_TIME_MERGIN", kDefaultMarginMillis),
          readSetting("QZ_PLAY_TIME_DIFF", kDefaultLateMillis),
          readSetting("QZ_PLAYER_THREAD_INTERVAL", kDefaultIntervalMillis)};
}

// Both players start from fresh values, so nothing carries over from the previous cast. A missing
// encode property is only logged and the cast still plays.
void preparePlayers(PlayLoop* loop) {
  const CM_PlayerCast& cast = loop->cast;
  loop->video = CM_VideoPlayer{};
  loop->audio = CM_AudioPlayer{};
  if (cast.video) {
    if (cm_env_getVideoEncodeProperty(cast.castId, &loop->video.encodeProperty) != CM_RESULT_OK) {
      CM_DEBUG_LOG(CM_LOG_WARNING, "No video encode property for the cast.");
    }
    loop->video.rendering = loop->info->rendering;
    loop->video.playDelayControl = cast.playDelayControl;
  }
  if (cast.audio) {
    if (cm_env_getAudioEncodeProperty(cast.castId, &loop->audio.encodeProperty) != CM_RESULT_OK) {
      CM_DEBUG_LOG(CM_LOG_WARNING, "No audio encode property for the cast.");
    }
    loop->audio.playDelayControl = cast.playDelayControl;
  }
}

bool stopRequested(const PlayLoop* loop) { return loop->info->stopFlag.load() != 0; }

using SelectFunc = int (*)(int, uint32_t, uint32_t, CM_PlayerFrame*, uint32_t*);

// Asks one queue for its next frames once the previous batch is all pushed.
int refillFrom(SelectFunc select, const PlayLoop* loop, Pending* pending, const char* kind) {
  // Pushed frames are released one by one, but those still pending remain the oldest in the queue.
  // Selecting again before the batch is used up would return them a second time.
  if (!pending->empty()) return CM_RESULT_OK;
  pending->next = 0;
  // Going in, the count is the room in the batch; coming out, it is the number of frames selected.
  pending->count = CM_PLAYER_BATCH_SIZE;
  const Settings& s = loop->settings;
  const int result =
      select(loop->cast.playDelayControl, s.marginMillis, s.lateMillis, pending->frames, &pending->count);
  if (result == CM_RESULT_OK) return CM_RESULT_OK;
  pending->count = 0;
  CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to get %s frame info array.(%d)", kind, result);
  return CM_RESULT_FAILURE;
}

int refill(PlayLoop* loop) {
  const CM_PlayerFrameSource& source = loop->info->source;
  if (loop->cast.video && refillFrom(source.selectVideo, loop, &loop->videoPending, "video") != CM_RESULT_OK) {
    return CM_RESULT_FAILURE;
  }
  if (loop->cast.audio && refillFrom(source.selectAudio, loop, &loop->audioPending, "audio") != CM_RESULT_OK) {
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

// Outcome of pushing one frame: pushed (and released), stopped while waiting, or failed.
enum class Push { kDone, kStopped, kFailed };

Push pushVideo(PlayLoop* loop) {
  const CM_PlayerFrame& frame = loop->videoPending.first();
  // A false return means the wait was cut short. The frame then stays unreleased in the queue, and
  // whoever ends the loop empties it.
  if (!cm_vplayer_waitForPlayTime(loop->video.playDelayControl, frame.playTime, loop->settings.marginMillis,
                                  loop->info->wakeEvent)) {
    return Push::kStopped;
  }
  if (cm_vplayer_push(&loop->video, &frame) != CM_RESULT_OK) return Push::kFailed;
  // The index and the queue move on together by one frame, which keeps the first pending frame
  // equal to the oldest queued one. The release follows the push, as the player needs the frame
  // until then.
  ++loop->videoPending.next;
  loop->info->source.releaseVideo(1);
  return Push::kDone;
}

Push pushAudio(PlayLoop* loop) {
  const CM_PlayerFrame& frame = loop->audioPending.first();
  // Waiting and pushing are one call for audio, and its only other outcome is a wait that was cut
  // short, so this path has no failure result.
  if (!cm_aplayer_push(&loop->audio, &frame, loop->settings.marginMillis, loop->info->wakeEvent)) {
    return Push::kStopped;
  }
  ++loop->audioPending.next;
  loop->info->source.releaseAudio(1);
  return Push::kDone;
}

// Needs at least one pending frame, which the callers' conditions ensure; with both batches empty
// it would read a used-up video entry.
Push pushEarlier(PlayLoop* loop) {
  if (loop->audioPending.empty()) return pushVideo(loop);
  if (loop->videoPending.empty()) return pushAudio(loop);
  return loop->videoPending.first().playTime <= loop->audioPending.first().playTime ? pushVideo(loop) : pushAudio(loop);
}

// With both kinds in the cast but only one pending, a frame goes out only when it is about to
// be due, so that a frame of the other kind arriving meanwhile can still go first.
bool dueSoon(const PlayLoop* loop, const CM_PlayerFrame& frame) {
  uint64_t now = 0;
  qzpi_time(&now);
  // With the default interval of 1 and the slack of 5, at time 1000 a frame for 1005 goes out and
  // one for 1006 is held back.
  return frame.playTime < now + loop->settings.intervalMillis + kSinglePendingSlackMillis;
}

Push pushWhile(PlayLoop* loop, bool (*more)(const PlayLoop*)) {
  while (more(loop)) {
    // Checked before each frame, so a stop does not have to wait for the rest of a batch.
    if (stopRequested(loop)) return Push::kStopped;
    const Push pushed = pushEarlier(loop);
    if (pushed != Push::kDone) return pushed;
  }
  return Push::kDone;
}

bool videoPending(const PlayLoop* loop) { return !loop->videoPending.empty(); }
bool anyPending(const PlayLoop* loop) { return !loop->videoPending.empty() || !loop->audioPending.empty(); }

// Pending frames go out in play-time order (video first on a tie), each after its wait.
Push pushRound(PlayLoop* loop) {
  // With one kind of stream, or without play delay control, there is nothing to hold back for, so
  // the whole batch goes out in this round.
  if (!(loop->cast.video && loop->cast.audio && loop->cast.playDelayControl)) return pushWhile(loop, anyPending);
  Pending& video = loop->videoPending;
  Pending& audio = loop->audioPending;
  // With both kinds pending, this runs until video is used up and leaves later audio for the next
  // round. Video at 10 and 30 with audio at 20 and 40 goes out as 10, 20, 30; the 40 stays pending
  // until new video arrives or it is nearly due. With both empty it returns at once.
  if (video.empty() == audio.empty()) return pushWhile(loop, videoPending);
  Pending& only = video.empty() ? audio : video;
  // Holding the frame back counts as done; the next round refills the empty kind and compares
  // again.
  if (!dueSoon(loop, only.first())) return Push::kDone;
  return &only == &video ? pushVideo(loop) : pushAudio(loop);
}

// The play loop: 0 when stopped, -1 when the queues or the push failed.
int play(CM_PlayerThreadInfo* info, const CM_PlayerCast& cast) {
  auto* loop = new (std::nothrow) PlayLoop();
  if (loop == nullptr) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create video player.(%d)", CM_RESULT_FAILURE);
    return CM_RESULT_FAILURE;
  }
  loop->info = info;
  loop->cast = cast;
  preparePlayers(loop);
  loop->settings = readSettings();
  int result = CM_RESULT_OK;
  while (!stopRequested(loop)) {
    if (loop->settings.intervalMillis != 0) {
      // This is the pause between rounds. It uses the wake event so that a stop ends it early.
      qzpi_wait_event(info->wakeEvent, static_cast<int>(loop->settings.intervalMillis));
    }
    // A stopped push needs no case of its own, because the loop condition then sees the stop flag.
    if (refill(loop) != CM_RESULT_OK || pushRound(loop) == Push::kFailed) {
      result = CM_RESULT_FAILURE;
      break;
    }
  }
  delete loop;
  return result;
}

// Takes the cast to play when the start event is (still) set: true, with the loop marked running.
bool beginLoop(CM_PlayerThreadInfo* info, CM_PlayerCast* cast) {
  CM_SectionGuard guard(info->lock);
  // Tested again under the lock, as a stop may have withdrawn the start since the thread woke up.
  // Nothing is played then.
  if (qzpi_wait_event(info->startEvent, kStartCheckMillis) != 0) return false;
  *cast = info->cast;
  info->stopFlag.store(0);
  info->loopRunning = true;
  // The last stop left the wake event set, and every wait of the new loop would return at once.
  // The stopped event is cleared so that the next stop waits for this loop and not for an earlier
  // one.
  qzpi_reset_event(info->wakeEvent);
  qzpi_reset_event(info->stoppedEvent);
  return true;
}

// A failed loop goes back to idle as a stopped one, so the next start plays again; its frames
// are dropped here, as nobody else may touch the queues while the loop held them.
void endLoop(CM_PlayerThreadInfo* info, int result) {
  bool failed = result != CM_RESULT_OK;
  {
    CM_SectionGuard guard(info->lock);
    // Left set, the start event would make the thread play the failed cast again immediately.
    // After a normal stop it is not touched, since it may already belong to a newer start.
    if (failed) qzpi_reset_event(info->startEvent);
    if (failed || info->clearOnExit) info->source.clear();
    info->clearOnExit = false;
    info->loopRunning = false;
    // Set while the lock is held, together with the running mark: a stop woken by it gets the lock
    // only after both have changed.
    qzpi_set_event(info->stoppedEvent);
  }
  // Reported after the lock is released, so the event control does not run under it.
  if (failed) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The play loop failed.(%d) The player waits for the next start.", result);
    cm_eventctrl_onError(CM_ERROR_KIND_SYSTEM_0, CM_RESULT_INTERNAL_ERROR);
  }
}

unsigned threadProc(void* argument) {
  auto* info = static_cast<CM_PlayerThreadInfo*>(argument);
  while (info->exitFlag.load() == 0) {
    if (qzpi_wait_event(info->startEvent, kIdleWaitMillis) != 0) continue;
    CM_PlayerCast cast;
    if (!beginLoop(info, &cast)) continue;
    endLoop(info, play(info, cast));
  }
  qzpi_set_event(info->finishedEvent);
  info->exited.store(true);
  return 0;
}

// Also takes a half-built record: handles that were not created are null and are skipped. The
// thread must have ended or not have been created.
void destroy(CM_PlayerThreadInfo* info) {
  if (info->thread != nullptr) qzpi_delete_thread(info->thread);
  void* events[] = {info->startEvent, info->finishedEvent, info->stoppedEvent, info->wakeEvent};
  for (void* event : events) {
    if (event != nullptr) qzpi_delete_event(event);
  }
  if (info->lock != nullptr) qzpi_delete_criticalsection(info->lock);
  info->~CM_PlayerThreadInfo();
  qzpi_free(info);
}

// The finished event is set just before the thread's last touch of the record; wait for that.
// Past its loop the thread no longer uses the wake event, which then serves as the poll's clock.
bool waitForExit(CM_PlayerThreadInfo* info) {
  if (qzpi_wait_event(info->finishedEvent, kStopWaitMillis) != 0) return false;
  // Delete has just set this event; without the reset the polls below would not pause.
  qzpi_reset_event(info->wakeEvent);
  for (int i = 0; i < kStopWaitMillis && !info->exited.load(); ++i) {
    qzpi_wait_event(info->wakeEvent, kExitPollMillis);
  }
  return info->exited.load();
}

}  // namespace

int cm_playerthread_create(const CM_PlayerFrameSource* source, const CM_PlayerVideoRenderingParam* rendering,
                           CM_PlayerThreadInfo** info) {
  if (source == nullptr || rendering == nullptr || info == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  *info = nullptr;
  void* block = qzpi_malloc(sizeof(CM_PlayerThreadInfo));
  if (block == nullptr) return CM_RESULT_FAILURE;
  // Zeroed handles let destroy tell what has been created when a later step fails.
  qzpi_memset(block, sizeof(CM_PlayerThreadInfo));
  auto* record = new (block) CM_PlayerThreadInfo();
  record->source = *source;
  record->rendering = *rendering;
  // The thread is created last, because it uses the events and the lock as soon as it runs.
  if (qzpi_create_event(&record->startEvent, 1) != 0 || qzpi_create_event(&record->finishedEvent, 1) != 0 ||
      qzpi_create_event(&record->stoppedEvent, 1) != 0 || qzpi_create_event(&record->wakeEvent, 1) != 0 ||
      qzpi_create_criticalsection(&record->lock) != 0 || qzpi_create_thread(&record->thread, threadProc, record) != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create player thread.");
    destroy(record);
    return CM_RESULT_FAILURE;
  }
  *info = record;
  return CM_RESULT_OK;
}

int cm_playerthread_delete(CM_PlayerThreadInfo* info) {
  if (info == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // The exit flag is raised before the stop flag, so a loop ended by the stop finds it on return
  // and the thread leaves.
  info->exitFlag.store(1);
  info->stopFlag.store(1);
  qzpi_set_event(info->wakeEvent);
  if (!waitForExit(info)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to wait for the end of the player thread.");
    return CM_RESULT_WAIT_TIMEOUT;
  }
  destroy(info);
  return CM_RESULT_OK;
}

int cm_playerthread_start(CM_PlayerThreadInfo* info, const CM_PlayerCast* cast) {
  if (info == nullptr || cast == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  // The loop copies the cast under this same lock, so it cannot see a half-written one. A start
  // during a running loop only stores the cast for a later loop, and a stop cancels it too.
  CM_SectionGuard guard(info->lock);
  info->cast = *cast;
  info->cast.castId[CM_ENV_ID_SIZE - 1] = '\0';
  if (qzpi_set_event(info->startEvent) != 0) return CM_RESULT_FAILURE;
  return CM_RESULT_OK;
}

int cm_playerthread_stop(CM_PlayerThreadInfo* info) {
  if (info == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  {
    CM_SectionGuard guard(info->lock);
    const bool started = qzpi_wait_event(info->startEvent, kStartCheckMillis) == 0;
    qzpi_reset_event(info->startEvent);
    // No loop runs: either nothing was started, or the start was not picked up yet and the reset
    // above has withdrawn it.
    if (!info->loopRunning) {
      if (!started) CM_DEBUG_LOG(CM_LOG_INFO, "playerthread_stop()... Not started yet.");
      info->source.clear();
      return CM_RESULT_OK;
    }
    // The flag goes before the event, so that a loop woken by the event already finds it.
    info->stopFlag.store(1);
    qzpi_set_event(info->wakeEvent);
  }
  // Waited for without the lock, which the ending loop needs. The wait's result is not used; the
  // running mark, read under the lock, decides.
  qzpi_wait_event(info->stoppedEvent, kStopWaitMillis);
  CM_SectionGuard guard(info->lock);
  if (info->loopRunning) {
    // The loop may still hold frames, so emptying the queues is left to it.
    info->clearOnExit = true;
    return CM_RESULT_WAIT_TIMEOUT;
  }
  info->source.clear();
  return CM_RESULT_OK;
}
