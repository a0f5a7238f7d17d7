// The frame log's line pattern after a started cast, against a clock the test drives.
#include "client/QZCCUFrameLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/QZLogger.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client::QZCCUFrameLog;

// The three times start at 5000, 9000 and 6000, so a line that printed the wrong one would not
// match single(), which expects the two encode times.
CM_VideoFrameNotifyInfo frame(int sequenceNo, int size) {
  CM_VideoFrameNotifyInfo info = {};
  info.encodeCTime = 5000 + sequenceNo;
  info.encodeETime = 9000 + sequenceNo;
  info.receiveCTime = 6000 + sequenceNo;
  info.frameSize = size;
  info.frameType = 2;
  info.sequenceNo = sequenceNo;
  return info;
}

// The "[Frame]" messages of the log, in order, without the line heads.
std::vector<std::string> frameMessages(const std::string& text) {
  std::vector<std::string> messages;
  size_t position = 0;
  while ((position = text.find("[Frame]", position)) != std::string::npos) {
    const size_t end = text.find('\n', position);
    messages.push_back(text.substr(position, end - position));
    position = end;
  }
  return messages;
}

class QZCCUFrameLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(folder_.path());
    QZLogger::getInstance()->open();
  }
  // The file may lag behind the calls, so a closing line is logged and waited for before the frame
  // lines are read. It has no "[Frame]" and so is not returned.
  std::vector<std::string> loggedMessages() {
    QZLogger::getInstance()->log(QZ_LOG_INFO, "frames done");
    const std::string path = QZLogger::getInstance()->getLogPath();
    EXPECT_TRUE(qztest::waitUntil([&] { return qztest::readFile(path).find("frames done") != std::string::npos; }));
    return frameMessages(qztest::readFile(path));
  }

  qztest::TempDir folder_;
  uint64_t now_ = 1000;
  // The lambda reads now_ at each call, so a test moves time by changing the member. now_ stands
  // before log_ and is therefore set when log_ is built.
  QZCCUFrameLog log_{[this] { return now_; }};
};

std::string single(int sequenceNo, int size) {
  return "[Frame] FrameType= 2, SequenceNo= " + std::to_string(sequenceNo) + ", FrameSize= " + std::to_string(size) +
         " byte, ServerEncodeCTime= " + std::to_string(5000 + sequenceNo) +
         ", ServerEncodeETime= " + std::to_string(9000 + sequenceNo);
}

// Frame 1 only starts the clock. One frame of 1000 bytes in 20 ms is 8000 * 1000 / 20 = 400000
// bps, and ten in 200 ms give the same. Going 200 ms back from frame 23 leads to frame 13, so the
// first span of ten starts there, not at 12; the next runs from 23 to 33.
TEST_F(QZCCUFrameLogTest, ElevenSingleFramesThenOneLinePairPerTenFrames) {
  // Frames 20 ms apart, 1000 bytes each.
  for (int sequenceNo = 1; sequenceNo <= 33; ++sequenceNo) {
    now_ += 20;
    log_.logFrame(frame(sequenceNo, 1000));
  }
  std::vector<std::string> expected;
  for (int sequenceNo = 2; sequenceNo <= 12; ++sequenceNo) {
    expected.push_back(single(sequenceNo, 1000));
    expected.push_back("[Frame] 1 frame benchmark TotalFrameSize= 1000 byte, TotalTime= 20 ms, Bandwidth= 400000 bps");
  }
  for (int last : {23, 33}) {
    expected.push_back(single(last, 1000));
    expected.push_back(
        "[Frame] 10 frame benchmark TotalFrameSize= 10000 byte, TotalTime= 200 ms, Bandwidth= 400000 bps");
  }
  EXPECT_EQ(loggedMessages(), expected);
}

// The clock stays at 1000 for both frames, so no time has passed to divide the bits by.
TEST_F(QZCCUFrameLogTest, FramesInTheSameMillisecondWarnInsteadOfBenchmarking) {
  log_.logFrame(frame(1, 10));
  log_.logFrame(frame(2, 10));
  EXPECT_EQ(loggedMessages(), (std::vector<std::string>{single(2, 10), "[Frame] elasedTime < 0"}));
}

TEST_F(QZCCUFrameLogTest, RestartWaitsForTheFirstFrameAgain) {
  log_.logFrame(frame(1, 10));
  now_ += 5;
  log_.logFrame(frame(2, 10));
  log_.restart();
  now_ += 5;
  log_.logFrame(frame(3, 10));  // starts the clock, no line
  // The 4 ms show where the new span starts: 80 bits over 4 ms are 20000 bps, while counting from
  // frame 2 would give 9 ms.
  now_ += 4;
  log_.logFrame(frame(4, 10));
  EXPECT_EQ(
      loggedMessages(),
      (std::vector<std::string>{
          single(2, 10), "[Frame] 1 frame benchmark TotalFrameSize= 10 byte, TotalTime= 5 ms, Bandwidth= 16000 bps",
          single(4, 10), "[Frame] 1 frame benchmark TotalFrameSize= 10 byte, TotalTime= 4 ms, Bandwidth= 20000 bps"}));
}

}  // namespace
