// QZCCUFrameLog: writes the received video's frame lines and throughput to the log: one line
// pair for each of the first eleven frames after a started cast, then one pair per ten frames.
// Used only by the CCU thread (single writer); the clock can be replaced for tests.
#pragma once

#include <cstdint>
#include <functional>

#include "client_common/qzccm_client.h"

namespace qz_client {

class QZCCUFrameLog {
 public:
  using Clock = std::function<uint64_t()>;

  // Uses qz::getCurrentTimeMillis.
  QZCCUFrameLog();
  explicit QZCCUFrameLog(Clock clock);

  // A cast started: the next frame starts the clock again.
  void restart();
  void logFrame(const CM_VideoFrameNotifyInfo& frame);

 private:
  enum Phase { kWaitingForFirstFrame = 0, kSingleLines = 1, kBatches = 2 };
  static constexpr int kSingleLineLimit = 10;
  static constexpr int kBatchSize = 10;

  void logSingleLine(const CM_VideoFrameNotifyInfo& frame);
  void addToBatch(const CM_VideoFrameNotifyInfo& frame);
  void startBatch();
  void writeThroughput(const CM_VideoFrameNotifyInfo& frame, int frameCount, int totalSize);

  Clock clock_;
  int phase_ = kWaitingForFirstFrame;
  int singleLineCount_ = 0;
  uint64_t intervalStart_ = 0;
  int batchCount_ = 0;
  int batchSizeSum_ = 0;
};

}  // namespace qz_client
