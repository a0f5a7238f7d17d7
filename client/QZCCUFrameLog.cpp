/*
 * Measures throughput over the time between frames, first for single frames and then for groups of
 * ten. logFrame moves phase_ forward only, and restart sets it back. intervalStart_ is taken again
 * after a line pair is written, so the time spent on logging stays out of the next interval.
 */
#include "client/QZCCUFrameLog.h"

#include <utility>

#include "client/QZLogger.h"
#include "client/QZTime.h"

namespace qz_client {

QZCCUFrameLog::QZCCUFrameLog() : QZCCUFrameLog(qz::getCurrentTimeMillis) {}

QZCCUFrameLog::QZCCUFrameLog(Clock clock) : clock_(std::move(clock)) {}

// The other fields need no reset: the first frame sets intervalStart_ and startBatch the batch
// sums before they are read.
void QZCCUFrameLog::restart() {
  phase_ = kWaitingForFirstFrame;
  singleLineCount_ = 0;
}

void QZCCUFrameLog::logFrame(const CM_VideoFrameNotifyInfo& frame) {
  switch (phase_) {
    case kWaitingForFirstFrame:
      phase_ = kSingleLines;
      intervalStart_ = clock_();
      break;
    case kSingleLines:
      // Counts 0 to 10 pass, so frames 2 to 12 get their own lines; frame 13 only starts the
      // batches, and 14 to 23 fill the first.
      if (singleLineCount_ <= kSingleLineLimit) {
        logSingleLine(frame);
      } else {
        startBatch();
      }
      break;
    default:
      addToBatch(frame);
      break;
  }
}

void QZCCUFrameLog::logSingleLine(const CM_VideoFrameNotifyInfo& frame) {
  writeThroughput(frame, 1, frame.frameSize);
  intervalStart_ = clock_();
}

void QZCCUFrameLog::startBatch() {
  phase_ = kBatches;
  intervalStart_ = clock_();
  batchCount_ = 0;
  batchSizeSum_ = 0;
}

void QZCCUFrameLog::addToBatch(const CM_VideoFrameNotifyInfo& frame) {
  batchSizeSum_ += frame.frameSize;
  if (++batchCount_ < kBatchSize) return;
  writeThroughput(frame, kBatchSize, batchSizeSum_);
  intervalStart_ = clock_();
  batchCount_ = 0;
  batchSizeSum_ = 0;
}

void QZCCUFrameLog::writeThroughput(const CM_VideoFrameNotifyInfo& frame, int frameCount, int totalSize) {
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_INFO, "qz_client::QZCCUFrameLog::writeThroughput", __LINE__,
                "[Frame] FrameType= %d, SequenceNo= %d, FrameSize= %d byte, ServerEncodeCTime= %lld, "
                "ServerEncodeETime= %lld",
                frame.frameType, frame.sequenceNo, frame.frameSize, static_cast<long long>(frame.encodeCTime),
                static_cast<long long>(frame.encodeETime));
  const int64_t elapsed = static_cast<int64_t>(clock_() - intervalStart_);
  // A clock set back gives a negative value after the cast, and 0 could not be divided by.
  if (elapsed <= 0) {
    logger->logAt(QZ_LOG_WARN, "qz_client::QZCCUFrameLog::writeThroughput", __LINE__, "[Frame] elasedTime < 0");
  } else {
    // Bytes per millisecond times 8000 are bits per second: 125000 bytes in 100 ms give 10000000.
    // The cast comes first because the product passes the range of int from 268436 bytes on.
    const int64_t bandwidth = static_cast<int64_t>(totalSize) * 8000 / elapsed;
    logger->logAt(QZ_LOG_INFO, "qz_client::QZCCUFrameLog::writeThroughput", __LINE__,
                  "[Frame] %d frame benchmark TotalFrameSize= %d byte, TotalTime= %ld ms, Bandwidth= %lld bps",
                  frameCount, totalSize, static_cast<long>(elapsed), static_cast<long long>(bandwidth));
  }
  ++singleLineCount_;
}

}  // namespace qz_client
