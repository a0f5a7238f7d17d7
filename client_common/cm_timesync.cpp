/*
 * Measures an engine's clock against the client's on a thread of its own, one exchange at a time.
 * The agent thread sends a request, waits and resets the connection; the answer arrives in
 * onReceive on the connection's thread, which fills the sample. The last answer of a sequence
 * makes that thread compute offset and drift, store them through cm_env and call the result
 * callback, while the agent thread pauses before the next sequence. The conversions use only the
 * result held by cm_env, not the agent. Stopping must end the agent thread first, then the
 * connection, and only then free the record both point to.
 */
#include "client_common/cm_timesync.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "client_common/cm_commutil.h"
#include "client_common/cm_result.h"
#include "client_common/cm_statistic.h"
#include "client_common/cm_threadutil.h"
#include "client_common/cm_util.h"
#include "client_common/qzpi.h"

namespace {

constexpr uint16_t kDefaultSampleCount = 11;
constexpr uint16_t kDefaultSpanSec = 120;
// Three samples leave two offsets once cm_timesync_computeOffset has dropped the first.
constexpr uint16_t kMinimumSampleCount = 3;
constexpr uint16_t kMinimumSpanSec = 30;
constexpr int kAnswerWaitSliceMillis = 100;
constexpr int kStopCheckMillis = 1;
constexpr int kRetryPauseMillis = 100;
constexpr int kConnectionStopMillis = 1000;
constexpr int kAutoReset = 0;
constexpr int kNoWaitLimit = -1;

uint64_t now() {
  uint64_t value = 0;
  qzpi_time(&value);
  return value;
}

// A zero wait only polls. The event is manual-reset, so looking at it does not use up the signal
// for later checks.
bool stopRequested(const CM_TimeSyncAgent* agent) { return qzpi_wait_event(agent->stopEvent, 0) == 0; }

// How one attempt (request and answer) ended.
enum class Attempt { kAnswered, kFailed, kStop };

void resetConnection(CM_TimeSyncAgent* agent) {
  const int result = cm_commthread_reset(agent->normalConnection);
  if (result != CM_RESULT_OK) CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to reset normal connection.(%d)", result);
}

int sendRequest(CM_TimeSyncAgent* agent) {
  int result = cm_commthread_start(agent->normalConnection, &agent->stopFlag);
  if (result == CM_RESULT_OK) {
    CM_QZTPRequestIdSource source = {cm_commutil_nextRequestId()};
    {
      // The request is armed before it is sent, because the answer comes on another thread and may
      // arrive before the send returns; storeAnswer would drop it if answerAwaited were still
      // false. t1 goes into the slot at sampleCount, which moves only when an answer is stored, so
      // a retry overwrites the t1 of a failed attempt.
      CM_SectionGuard guard(agent->lock);
      agent->answerAwaited = true;
      agent->answerFailed = false;
      agent->awaitedRequestId = source.requestId;
      agent->samples[agent->sampleCount].t1 = now();
    }
    const CM_QZTPBuildRequest request = {CM_QZTP_TIME_SYNC_REQUEST, &source};
    result = cm_commthread_send(agent->normalConnection, &request);
  }
  if (result != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to send time-sync request. (%d)", result);
    // Disarming makes storeAnswer ignore an answer that still turns up for this request.
    CM_SectionGuard guard(agent->lock);
    agent->answerAwaited = false;
  }
  return result;
}

Attempt awaitAnswer(CM_TimeSyncAgent* agent) {
  for (;;) {
    // The event tells that the connection's loop has ended, not that a sample was stored. The wait
    // is sliced so that a stop or a failure flag is noticed even when the event does not come.
    const int answered = qzpi_wait_event(agent->answerEvent, kAnswerWaitSliceMillis);
    if (qzpi_wait_event(agent->stopEvent, kStopCheckMillis) == 0) return Attempt::kStop;
    bool failed;
    {
      CM_SectionGuard guard(agent->lock);
      failed = agent->answerFailed;
    }
    if (failed) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "An error occurred on receiving response.");
      return Attempt::kFailed;
    }
    // Tested last, so a stop or a failure outranks the event. A rejected answer can also end here
    // as kAnswered; measure therefore relies on sequenceDone to learn about progress.
    if (answered == 0) return Attempt::kAnswered;
  }
}

Attempt attempt(CM_TimeSyncAgent* agent) {
  if (sendRequest(agent) != CM_RESULT_OK) {
    resetConnection(agent);
    // Raising the stop flag can itself make the connect fail, so a stop is told apart from a real
    // error before the failure is logged.
    if (stopRequested(agent)) {
      CM_DEBUG_LOG(CM_LOG_INFO, "The time-sync agent found out the stop-agent signal.");
      return Attempt::kStop;
    }
    CM_DEBUG_LOG(CM_LOG_ERROR, "An error occurred on sending request.");
    return Attempt::kFailed;
  }
  const Attempt result = awaitAnswer(agent);
  resetConnection(agent);
  return result;
}

// Reads and clears the flag under one hold of the lock, so each completed sequence leads to one
// pause.
bool takeSequenceDone(CM_TimeSyncAgent* agent) {
  CM_SectionGuard guard(agent->lock);
  const bool done = agent->sequenceDone;
  agent->sequenceDone = false;
  return done;
}

uint32_t completedSequences(CM_TimeSyncAgent* agent) {
  CM_SectionGuard guard(agent->lock);
  return agent->completedSequences;
}

// The agent's loop: 0 when asked to stop, or the error that ends it.
int measure(CM_TimeSyncAgent* agent) {
  const uint64_t started = now();
  const uint64_t deadline = cm_env_getErrorJudgementTime();
  for (;;) {
    const Attempt result = attempt(agent);
    if (result == Attempt::kStop) return CM_RESULT_OK;
    // The pause before a retry is a wait on stopEvent, so a stop cuts it short.
    if (result == Attempt::kFailed && qzpi_wait_event(agent->stopEvent, kRetryPauseMillis) == 0) return CM_RESULT_OK;
    if (takeSequenceDone(agent)) {
      CM_DEBUG_LOG(CM_LOG_INFO, "Now, we will wait next time-sync. WAIT[%lu]msec",
                   static_cast<unsigned long>(agent->pauseMillis));
      if (qzpi_wait_event(agent->stopEvent, static_cast<int>(agent->pauseMillis)) == 0) return CM_RESULT_OK;
      CM_DEBUG_LOG(CM_LOG_INFO, "It's time to wake up.");
      continue;
    }
    // The deadline covers only the first sequence. Once one has completed, failed attempts are
    // retried until the agent is stopped.
    if (completedSequences(agent) > 0) continue;
    // Tested between attempts, so a slow attempt can run past the deadline before the error is
    // reported.
    if (now() - started > deadline) {
      CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to complete first time sync in time");
      return CM_RESULT_NO_ANSWER;
    }
  }
}

unsigned agentThread(void* argument) {
  auto* agent = static_cast<CM_TimeSyncAgent*>(argument);
  const int result = measure(agent);
  // This runs before the finish signal, so a callback that called cm_timesync_stopAgent here would
  // wait without limit for its own thread.
  if (result != CM_RESULT_OK) agent->resultCallback(agent->castId, result, 0);
  CM_DEBUG_LOG(CM_LOG_INFO, "Exit timesync agent thread.");
  // From here the stopping thread may free the agent, so nothing after this line may touch it.
  // After an error the thread ends as well, but the record stays until cm_timesync_stopAgent is
  // called.
  cm_threadutil_finish(agent->finishedEvent, &agent->exited);
  return 0;
}

// Stores the sequence's result: (T, D) becomes the latest, with the drift from the previous one.
void storeResult(CM_TimeSyncAgent* agent) {
  // The old result is saved before latest is overwritten, since the drift is the change between
  // the two. In the first sequence previous is all zero and the drift comes out as 0.
  agent->previous = agent->latest;
  agent->latest.offset = cm_timesync_computeOffset(agent->samples, agent->samplesPerSequence);
  // The offset is tied to the client time at which the last answer arrived; drift is counted from
  // that moment.
  agent->latest.referenceCTime = agent->samples[agent->samplesPerSequence - 1].t4;
  const double drift = cm_timesync_chooseDrift(&agent->previous, &agent->latest, agent->coefficient);
  agent->coefficient = drift;
  cm_env_setTimeDifference(agent->castId, agent->latest.referenceCTime, agent->latest.offset, drift);
  CM_DEBUG_LOG(CM_LOG_INFO, "Time difference was calculated. measuredCTime(%llu), diff(%lld), coefficient(%.5f)[%e]",
               static_cast<unsigned long long>(agent->latest.referenceCTime),
               static_cast<long long>(agent->latest.offset), drift, drift);
}

// Stores one answer; true when it completed a sequence (the count is then in *completed).
bool storeAnswer(CM_TimeSyncAgent* agent, const CM_QZTPTimeSyncRecord& answer, uint32_t* completed) {
  // The lock is held through storeResult and its cm_env call, so code that holds a lock cm_env
  // needs must not wait for this one.
  CM_SectionGuard guard(agent->lock);
  // Drops late answers to older requests. Clearing answerAwaited below also drops a second copy of
  // the same answer.
  if (!agent->answerAwaited || answer.requestId != agent->awaitedRequestId) return false;
  agent->answerAwaited = false;
  CM_TimeSyncSample& sample = agent->samples[agent->sampleCount];
  sample.t2 = answer.t2ETime;
  sample.t3 = answer.t3ETime;
  sample.t4 = now();
  ++agent->sampleCount;
  CM_DEBUG_LOG(CM_LOG_TRACE, "[%d]sample(s) stored.", agent->sampleCount);
  // With 11 samples per sequence, the first ten answers return here and the eleventh goes on to
  // the calculation.
  if (agent->sampleCount < agent->samplesPerSequence) return false;
  storeResult(agent);
  agent->sequenceDone = true;
  agent->sampleCount = 0;
  // The count wraps from UINT32_MAX to 1, not 0, because measure reads 0 as no sequence completed
  // yet and would apply the first-sync deadline again.
  agent->completedSequences = agent->completedSequences == UINT32_MAX ? 1 : agent->completedSequences + 1;
  *completed = agent->completedSequences;
  return true;
}

void onReceive(const CM_QZTPRecvDataInfo* info) {
  auto* agent = static_cast<CM_TimeSyncAgent*>(info->userData);
  if (info->status != 0) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The receive-callback was called with bad result.(%d)", info->status);
    return;
  }
  if (info->dataType != CM_QZTP_TIME_SYNC_RESPONSE || !info->parsed) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The receive-callback was called with bad type.(%d)", info->dataType);
    return;
  }
  uint32_t completed = 0;
  // storeAnswer has released the agent lock by now, so the callback does not run under it.
  if (storeAnswer(agent, info->parsed->timeSync, &completed)) agent->resultCallback(agent->castId, 0, completed);
}

void onStatus(const CM_QZTPConnectStatusInfo* info) {
  auto* agent = static_cast<CM_TimeSyncAgent*>(info->userData);
  if (info->kind == 0 || info->kind == 2 || info->kind == 3) return;
  CM_SectionGuard guard(agent->lock);
  // Counts as a failure only while an answer is outstanding. A connection that ends after its
  // answer was stored leaves the attempt successful.
  if (agent->answerAwaited) agent->answerFailed = true;
}

// Also serves a partly built agent, since handles not yet made are null. It does not touch
// normalConnection: the caller must delete that first, because its callbacks use this record.
void freeAgent(CM_TimeSyncAgent* agent) {
  void* events[] = {agent->stopEvent, agent->finishedEvent, agent->answerEvent};
  for (void* event : events) {
    if (event) qzpi_delete_event(event);
  }
  if (agent->thread) qzpi_delete_thread(agent->thread);
  if (agent->lock) qzpi_delete_criticalsection(agent->lock);
  qzpi_free(agent->samples);
  delete agent;
}

// The session's sample count and span, or the fallback when they are missing or too small.
void readSequence(uint16_t* count, uint16_t* spanSec) {
  // Both values are replaced together: 20 samples with a span of 10 seconds become 11 samples and
  // 120 seconds.
  if (cm_env_getTimeSyncInfo(count, spanSec) != CM_RESULT_OK || *count < kMinimumSampleCount ||
      *spanSec < kMinimumSpanSec) {
    CM_DEBUG_LOG(CM_LOG_WARNING,
                 "cm_env_getTimeSyncInfo failed or returned with invalid values. So we use default values.");
    *count = kDefaultSampleCount;
    *spanSec = kDefaultSpanSec;
  }
}

CM_TimeSyncAgent* createAgent(const char* castId, CM_TimeSyncResultFunc resultCallback) {
  uint16_t count = 0;
  uint16_t spanSec = 0;
  readSequence(&count, &spanSec);
  // The parentheses zero the whole record, so the flags start false, the counts at 0 and the
  // handles null, as freeAgent needs after a partial failure.
  auto* agent = new (std::nothrow) CM_TimeSyncAgent();
  if (!agent) return nullptr;
  cm_util_copyText(agent->castId, sizeof agent->castId, castId);
  agent->resultCallback = resultCallback;
  agent->samplesPerSequence = count;
  // Widened before multiplying: the largest span, 65535 s, gives 65,535,000 ms, which still fits
  // the int that measure passes to its wait.
  agent->pauseMillis = static_cast<uint32_t>(spanSec) * 1000;
  agent->samples = static_cast<CM_TimeSyncSample*>(qzpi_malloc(sizeof(CM_TimeSyncSample) * count));
  if (!agent->samples || qzpi_create_criticalsection(&agent->lock) != 0 ||
      qzpi_create_event(&agent->finishedEvent, 1) != 0 || qzpi_create_event(&agent->stopEvent, 1) != 0 ||
      qzpi_create_event(&agent->answerEvent, kAutoReset) != 0) {
    freeAgent(agent);
    return nullptr;
  }
  std::memset(agent->samples, 0, sizeof(CM_TimeSyncSample) * count);
  return agent;
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. Going through int64_t matters because
// converting a negative double straight to uint64_t is undefined; the signed value then wraps, and
// adding it subtracts correctly.
int64_t truncated(double value) { return static_cast<int64_t>(value); }

// The active engine's result and drift; all 0 when there is none.
double activeResult(CM_TimeSyncResult* result) {
  // Without an active result the offset and drift are 0, so both conversions return the time they
  // were given.
  double coefficient = 0.0;
  if (cm_env_getActiveTimeDifference(&result->referenceCTime, &result->offset, &coefficient) == CM_RESULT_OK) {
    return coefficient;
  }
  *result = {0, 0};
  return 0.0;
}

}  // namespace

int cm_timesync_startAgent(const char* castId, CM_TimeSyncResultFunc resultCallback, CM_TimeSyncAgent** agent) {
  if (!castId || !resultCallback || !agent) return CM_RESULT_INVALID_ARGUMENT;
  CM_EngineCommunicatorInfo* info = nullptr;
  if (cm_env_getEngineCommunicatorInfo(castId, &info) != CM_RESULT_OK || !info) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "No engine communicator info for the time-sync agent.");
    return CM_RESULT_FAILURE;
  }
  CM_TimeSyncAgent* created = createAgent(castId, resultCallback);
  if (!created) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create time-sync agent.");
    return CM_RESULT_FAILURE;
  }
  // The connection must exist before the thread starts, since the thread uses it at once.
  created->normalConnection =
      cm_commthread_create(CM_QZTP_CONNECTION_NORMAL, info, onReceive, onStatus, created->answerEvent, created);
  if (!created->normalConnection) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create normal connection of time-sync agent.");
    freeAgent(created);
    return CM_RESULT_FAILURE;
  }
  // The agent runs from here on, so the callback may be called before the caller's *agent has been
  // set.
  created->thread = cm_threadutil_startThread(agentThread, created, cm_threadutil_threadSession(), nullptr);
  if (!created->thread) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "Failed to create agent thread.(%d)", CM_RESULT_FAILURE);
    cm_commthread_delete(created->normalConnection);
    freeAgent(created);
    return CM_RESULT_FAILURE;
  }
  *agent = created;
  return CM_RESULT_OK;
}

int cm_timesync_stopAgent(CM_TimeSyncAgent* agent) {
  if (!agent) return CM_RESULT_INVALID_ARGUMENT;
  // Both signals are needed: the flag gives up a connect pending in sendRequest, the event ends
  // the waits in this code.
  agent->stopFlag.store(1);
  qzpi_set_event(agent->stopEvent);
  // The wait for the event has no limit, but the poll for the exit flag does. If that runs out the
  // agent is kept, as its thread may still be using it.
  if (!cm_threadutil_awaitFinish(agent->finishedEvent, &agent->exited, kNoWaitLimit)) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "wait event timeout.");
    return CM_RESULT_FAILURE;
  }
  cm_commthread_stop(agent->normalConnection, kConnectionStopMillis);
  // The result of the delete decides whether the record may go, because a connection that still
  // runs could call back into it.
  if (cm_commthread_delete(agent->normalConnection) != CM_RESULT_OK) {
    CM_DEBUG_LOG(CM_LOG_ERROR, "The time-sync connection still runs; the agent is kept.");
    return CM_RESULT_FAILURE;
  }
  freeAgent(agent);
  CM_DEBUG_LOG(CM_LOG_INFO, "time sync agent thread deleted.");
  return CM_RESULT_OK;
}

int64_t cm_timesync_computeOffset(const CM_TimeSyncSample* samples, uint16_t count) {
  if (!samples || count < 2) return 0;
  std::vector<int64_t> offsets;
  // Starts at 1 because sample 0 is left out of the result.
  for (uint16_t i = 1; i < count; ++i) {
    // Comparing the midpoints cancels the network delay when both directions take equally long.
    // With t1=1000, t2=5010, t3=5020 and t4=1030 the midpoints are 5015 and 1015, so the offset is
    // 4000. An engine clock that is behind wraps in the subtraction, and the cast makes it
    // negative.
    const uint64_t engine = (samples[i].t2 + samples[i].t3) >> 1;
    const uint64_t client = (samples[i].t1 + samples[i].t4) >> 1;
    offsets.push_back(static_cast<int64_t>(engine - client));
  }
  double mean = 0.0;
  const double deviation =
      cm_statistic_getStandardDeviation(offsets.data(), static_cast<uint32_t>(offsets.size()), &mean);
  int64_t sum = 0;
  int64_t kept = 0;
  for (int64_t offset : offsets) {
    // The zero test avoids a division by zero when all offsets are equal. For 100, 102, 98 and 200
    // the mean is 125; 200 lies more than one deviation away and is dropped, leaving 300 / 3 =
    // 100.
    if (deviation == 0.0 || std::fabs(static_cast<double>(offset) - mean) / deviation <= 1.0) {
      sum += offset;
      ++kept;
    }
  }
  if (kept == 0) {
    CM_DEBUG_LOG(CM_LOG_INFO, "Each sample don't have similar value. So calculate the average from all samples.");
    for (int64_t offset : offsets) sum += offset;
    kept = static_cast<int64_t>(offsets.size());
  }
  return sum / kept;
}

double cm_timesync_computeDrift(const CM_TimeSyncResult* previous, const CM_TimeSyncResult* latest) {
  // A reference time of 0 marks a missing result. Requiring a later time keeps the unsigned
  // difference below from wrapping or being 0.
  if (!previous || !latest || previous->referenceCTime == 0 || latest->referenceCTime <= previous->referenceCTime) {
    return 0.0;
  }
  // An offset that grows by 60 while the client clock advances 120000 units gives a drift of
  // 0.0005.
  return static_cast<double>(latest->offset - previous->offset) /
         static_cast<double>(latest->referenceCTime - previous->referenceCTime);
}

double cm_timesync_chooseDrift(const CM_TimeSyncResult* previous, const CM_TimeSyncResult* latest,
                               double previousCoefficient) {
  const double drift = cm_timesync_computeDrift(previous, latest);
  // The size is compared, so steps in either direction are caught. A jump of 5000 over 120000
  // units gives about 0.042, above the limit of 0.001, and the previous coefficient stays.
  if (std::fabs(drift) <= CM_TIMESYNC_LARGEST_DRIFT) return drift;
  CM_DEBUG_LOG(CM_LOG_WARNING, "The engine clock was stepped (coefficient %e). Keep the coefficient %e.", drift,
               previousCoefficient);
  return previousCoefficient;
}

uint64_t cm_timesync_clientToEngine(uint64_t clientTime, const CM_TimeSyncResult* result, double coefficient) {
  const double elapsed = static_cast<double>(clientTime - result->referenceCTime);
  // With reference 1000000, offset 4000 and coefficient 0.0005, client time 1020000 has 20000
  // elapsed and a drift of 10, giving 1024010.
  return clientTime + static_cast<uint64_t>(result->offset) + static_cast<uint64_t>(truncated(elapsed * coefficient));
}

uint64_t cm_timesync_engineToClient(uint64_t engineTime, const CM_TimeSyncResult* result, double coefficient) {
  // Removing the offset leaves a client time that still contains the drift. Taking the drift from
  // x rather than from the true client time is an approximation whose error is about the
  // coefficient squared times the elapsed time. For 1024010 and the values above, x is 1020010,
  // the drift is cut to 10 and the result is 1020000.
  const uint64_t x = engineTime - static_cast<uint64_t>(result->offset);
  const uint64_t reference = result->referenceCTime;
  if (reference == 0 || coefficient == 0.0) return x;
  // The two branches keep the unsigned difference from wrapping: after the reference the drift is
  // subtracted, before it the drift is added.
  if (x >= reference) return x - static_cast<uint64_t>(truncated(static_cast<double>(x - reference) * coefficient));
  return x + static_cast<uint64_t>(truncated(static_cast<double>(reference - x) * coefficient));
}

uint64_t cm_timesync_getCurrentETime(void) {
  CM_TimeSyncResult result;
  const double coefficient = activeResult(&result);
  return cm_timesync_clientToEngine(now(), &result, coefficient);
}

uint64_t cm_timesync_convertETimeToCTime(uint64_t engineTime) {
  CM_TimeSyncResult result;
  const double coefficient = activeResult(&result);
  return cm_timesync_engineToClient(engineTime, &result, coefficient);
}
