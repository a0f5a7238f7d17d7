// Time synchronisation with one engine: an agent thread measures the offset between the
// engine's clock (ETime) and the client's (CTime) by request and answer exchanges over a normal
// QZTP connection of its own, and stores each sequence's result in the engine's record.
// Start and stop on the owner's thread; answers arrive on the connection's thread; the agent
// lock guards the flags and samples. The conversions read the active engine's result; any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "client_common/cm_commthread.h"
#include "client_common/cm_env.h"

// (CastID, error code, completed-sequence count), on the agent's or the connection's thread.
typedef void (*CM_TimeSyncResultFunc)(const char* castId, int code, uint32_t completedSequences);

struct CM_TimeSyncSample {
  uint64_t t1;  // client send time (CTime)
  uint64_t t2;  // engine receive time (ETime)
  uint64_t t3;  // engine send time (ETime)
  uint64_t t4;  // client receive time (CTime)
};

struct CM_TimeSyncResult {
  uint64_t referenceCTime;
  int64_t offset;
};

struct CM_TimeSyncAgent {
  char castId[CM_ENV_ID_SIZE];
  void* thread;
  void* stopEvent;      // manual reset
  void* finishedEvent;  // manual reset
  void* answerEvent;    // automatic reset: the normal connection's loop has ended
  void* lock;
  CM_EngCommunicatorThread* normalConnection;
  CM_TimeSyncResultFunc resultCallback;
  bool answerFailed;
  bool answerAwaited;
  bool sequenceDone;
  uint32_t awaitedRequestId;
  uint32_t completedSequences;
  uint32_t pauseMillis;
  uint16_t sampleCount;
  uint16_t samplesPerSequence;
  CM_TimeSyncResult previous;
  CM_TimeSyncResult latest;
  double coefficient;  // the drift stored with the latest result
  CM_TimeSyncSample* samples;
  std::atomic<bool> exited;          // the agent thread has made its last touch of the record
  std::atomic<int32_t> stopFlag{0};  // raised with stopEvent: gives up a pending connect
};

// 0; -2 missing CastID, callback or output; -1 any creation failure (nothing left behind).
int cm_timesync_startAgent(const char* castId, CM_TimeSyncResultFunc resultCallback, CM_TimeSyncAgent** agent);
// Ends the agent thread (waiting for it), its connection, and frees the agent: 0; -2 missing
// agent; -1 when the connection's thread did not end (the agent is then kept, never freed under it).
int cm_timesync_stopAgent(CM_TimeSyncAgent* agent);

uint64_t cm_timesync_getCurrentETime(void);
uint64_t cm_timesync_convertETimeToCTime(uint64_t engineTime);

// The offset of a sequence of `count` samples (at least 3; sample 0 is dropped): the integer mean
// of the offsets within one standard deviation of their mean (all of them when none is, or when
// the deviation is 0).
int64_t cm_timesync_computeOffset(const CM_TimeSyncSample* samples, uint16_t count);
// The drift coefficient from the previous result to the latest: 0 without a previous result or
// when the latest is not later.
double cm_timesync_computeDrift(const CM_TimeSyncResult* previous, const CM_TimeSyncResult* latest);
// No quartz clock drifts by more than this (0.1 %); a larger change of offset between two
// sequences is a step of the engine's clock, not drift.
constexpr double CM_TIMESYNC_LARGEST_DRIFT = 0.001;
// The drift to store with the latest result: the computed one, or after a clock step the
// previous coefficient (the new offset and reference time already hold the step).
double cm_timesync_chooseDrift(const CM_TimeSyncResult* previous, const CM_TimeSyncResult* latest,
                               double previousCoefficient);
// Engine time from a client time and a result with its drift, and back.
uint64_t cm_timesync_clientToEngine(uint64_t clientTime, const CM_TimeSyncResult* result, double coefficient);
uint64_t cm_timesync_engineToClient(uint64_t engineTime, const CM_TimeSyncResult* result, double coefficient);
