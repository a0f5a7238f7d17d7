/*
 * Runs a real player thread against in-memory queues and checks when, in what order and with which
 * bytes it hands frames over. A test loads FakeQueues and starts a cast; the player then selects
 * frames through kSource, hands video to onPush and releases what it has played. The frame source
 * and the push hook are plain functions, so they reach the fixture's state through g_queues and
 * g_received. Player and test run at the same time, so the shared lists are accessed under their
 * mutexes and results are awaited with a deadline.
 */
#include "client_common/cm_playerthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZTime.h"
#include "client_common/cm_result.h"
#include "client_common/qzpi.h"
#include "tests/support/TestSupport.h"

namespace {

using std::chrono::milliseconds;

// The media queues as the player sees them: frames in arrival order with their bytes; with
// play control a selection stops before a frame that is not due yet (margin), as the queues do.
struct FakeQueues {
  // Guards the queues and the log while the player runs. failSelects is set by a test before the
  // start, without the lock.
  std::mutex mutex;
  std::deque<CM_PlayerFrame> video;
  std::deque<CM_PlayerFrame> audio;
  // Kept in step with video: each frame's data pointer refers to its entry here. A deque leaves
  // the other entries in place when one is added at the back or removed at the front, so those
  // pointers stay valid.
  std::deque<std::vector<uint8_t>> videoBytes;
  std::vector<std::string> log;  // "v<seq>" / "a<seq>" per release, "clear"
  // Number of coming selections that fail, counted down by selectFrom for video and audio alike.
  int failSelects = 0;
  bool pushBlocked = false;
};

FakeQueues* g_queues = nullptr;

// Copies up to *count frames from the head without removing them; they leave through a release or
// a clear. On success *count becomes the number copied, on failure it is untouched. With play
// control, clock 1000 and margin 100, a play time of 1099 is taken while 1100 ends the selection,
// whatever stands behind it.
int selectFrom(std::deque<CM_PlayerFrame>& queue, int playControl, uint32_t margin, CM_PlayerFrame* frames,
               uint32_t* count) {
  std::lock_guard<std::mutex> lock(g_queues->mutex);
  if (g_queues->failSelects > 0) {
    --g_queues->failSelects;
    return CM_RESULT_FAILURE;
  }
  uint64_t now = 0;
  qzpi_time(&now);
  uint32_t taken = 0;
  while (taken < *count && taken < queue.size()) {
    if (playControl && queue[taken].playTime >= now + margin) break;
    frames[taken] = queue[taken];
    ++taken;
  }
  *count = taken;
  return CM_RESULT_OK;
}

int selectVideo(int playControl, uint32_t margin, uint32_t, CM_PlayerFrame* frames, uint32_t* count) {
  return selectFrom(g_queues->video, playControl, margin, frames, count);
}
int selectAudio(int playControl, uint32_t margin, uint32_t, CM_PlayerFrame* frames, uint32_t* count) {
  return selectFrom(g_queues->audio, playControl, margin, frames, count);
}

// Logs each number before its frame goes and stops early if the queue runs out. A frame and its
// bytes must leave together to keep the two deques in step.
void releaseVideo(uint32_t count) {
  std::lock_guard<std::mutex> lock(g_queues->mutex);
  for (uint32_t i = 0; i < count && !g_queues->video.empty(); ++i) {
    g_queues->log.push_back("v" + std::to_string(g_queues->video.front().sequenceNo));
    g_queues->video.pop_front();
    g_queues->videoBytes.pop_front();
  }
}
void releaseAudio(uint32_t count) {
  std::lock_guard<std::mutex> lock(g_queues->mutex);
  for (uint32_t i = 0; i < count && !g_queues->audio.empty(); ++i) {
    g_queues->log.push_back("a" + std::to_string(g_queues->audio.front().sequenceNo));
    g_queues->audio.pop_front();
  }
}
// Logs one entry per call even when the queues are already empty, so tests can count the calls.
void clearQueues() {
  std::lock_guard<std::mutex> lock(g_queues->mutex);
  g_queues->log.push_back("clear");
  g_queues->video.clear();
  g_queues->videoBytes.clear();
  g_queues->audio.clear();
}

// The functions are matched to the fields by position. Swapping the video and audio ones would
// still compile, because their signatures are the same.
const CM_PlayerFrameSource kSource = {selectVideo, selectAudio, releaseVideo, releaseAudio, clearQueues};

uint64_t now() {
  uint64_t value = 0;
  qzpi_time(&value);
  return value;
}

// What the application received.
struct Pushed {
  int32_t frameType;
  int32_t sequenceNo;
  uint64_t playTime;
  uint64_t pushTime;
  // A copy, because the pushed pointer refers to queue memory that is freed when the frame is
  // released.
  std::string bytes;
};

struct Received {
  std::mutex mutex;
  std::condition_variable released;
  std::vector<Pushed> frames;
  bool blockPushes = false;
  bool inPush = false;
};

Received* g_received = nullptr;

// Records the frame first and waits afterwards, so a test can see it as pushed while the callback
// is still held. The wait gives up the mutex, which lets pushedCount() and setBlocked() run in the
// meantime.
void onPush(const CM_VideoPushData* data) {
  std::unique_lock<std::mutex> lock(g_received->mutex);
  g_received->frames.push_back({data->frameType, data->sequenceNo, data->playCTime, now(),
                                std::string(reinterpret_cast<const char*>(data->data), data->size)});
  g_received->inPush = true;
  g_received->released.wait(lock, [] { return !g_received->blockPushes; });
  g_received->inPush = false;
}

class PlayerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_queues = &queues_;
    g_received = &received_;
    g_pVideoPushFunc = onPush;
    // The settings are in place before the player exists, so it finds them whenever it reads them.
    // The play offsets in the clock test below rely on the margin of 100.
    setSetting("QZ_PLAY_CONTROL_TIME_MERGIN", "100");
    setSetting("QZ_PLAY_TIME_DIFF", "10");
    setSetting("QZ_PLAYER_THREAD_INTERVAL", "1");
    ASSERT_EQ(cm_playerthread_create(&kSource, &rendering_, &player_), CM_RESULT_OK);
  }
  void TearDown() override {
    // The player goes first: until it is deleted, its thread may still call the hook, read the
    // clock and use the fixture's queues.
    EXPECT_EQ(cm_playerthread_delete(player_), CM_RESULT_OK);
    g_pVideoPushFunc = nullptr;
    qzpi_set_clock(nullptr);
  }

  static void setSetting(const char* key, const char* value) {
    qz_client::QZCCUClientConfig::getInstance()->setValue(key, value);
  }

  void queueVideo(uint32_t sequenceNo, uint32_t frameType, uint64_t playTime) {
    std::lock_guard<std::mutex> lock(queues_.mutex);
    std::string text = "frame" + std::to_string(sequenceNo);
    queues_.videoBytes.emplace_back(text.begin(), text.end());
    // The frame must point at the stored bytes, not at text, which is gone on return. One lock
    // spans both insertions, so a selection cannot meet a half-added frame.
    const std::vector<uint8_t>& bytes = queues_.videoBytes.back();
    queues_.video.push_back({playTime, frameType, sequenceNo, static_cast<uint32_t>(bytes.size()), bytes.data()});
  }
  void queueAudio(uint32_t sequenceNo, uint64_t playTime) {
    std::lock_guard<std::mutex> lock(queues_.mutex);
    queues_.audio.push_back({playTime, 0, sequenceNo, 0, nullptr});
  }

  // With playDelayControl 0 frames go out at once; with 1 they are held to their play times.
  int start(int playDelayControl, int video = 1, int audio = 0) {
    CM_PlayerCast cast = {};
    std::strcpy(cast.castId, "cast-1");
    cast.video = video;
    cast.audio = audio;
    cast.playDelayControl = playDelayControl;
    return cm_playerthread_start(player_, &cast);
  }

  size_t pushedCount() {
    std::lock_guard<std::mutex> lock(received_.mutex);
    return received_.frames.size();
  }
  std::vector<Pushed> pushed() {
    std::lock_guard<std::mutex> lock(received_.mutex);
    return received_.frames;
  }
  std::vector<std::string> queueLog() {
    std::lock_guard<std::mutex> lock(queues_.mutex);
    return queues_.log;
  }
  size_t queuedVideo() {
    std::lock_guard<std::mutex> lock(queues_.mutex);
    return queues_.video.size();
  }
  void setBlocked(bool blocked) {
    {
      // Changing the flag under the mutex keeps a callback that is between its check and its wait
      // from missing the wake-up.
      std::lock_guard<std::mutex> lock(received_.mutex);
      received_.blockPushes = blocked;
    }
    received_.released.notify_all();
  }

  FakeQueues queues_;
  Received received_;
  CM_PlayerVideoRenderingParam rendering_ = {};
  CM_PlayerThreadInfo* player_ = nullptr;
};

// 5000 against 1000 is 4000 ms ahead and is cut to the limit of 100, while 999 is 1 ms late and
// gives 0. An unsigned difference would turn a late frame into a huge distance and so into a full
// sleep. The rows around 4294967296 catch times compared as 32-bit values: that play time would
// become 0 and look late.
TEST(cm_vplayerTest, SleepIsTheSignedDistanceClampedToTheMargin) {
  struct Case {
    uint64_t playTime;
    uint64_t now;
    uint32_t limit;
    uint32_t sleep;
  };
  const Case cases[] = {
      {1040, 1000, 100, 40},
      {1100, 1000, 100, 100},
      {5000, 1000, 100, 100},
      {1000, 1000, 100, 0},
      {999, 1000, 100, 0},
      {0, 5000000000ull, 100, 0},
      {4294967296ull, 4294967295ull, 500, 1},
      {4294967295ull, 4294967296ull, 500, 0},
      {1000, 1000 + (1ull << 40), 500, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cm_vplayer_sleepMillis(c.playTime, c.now, c.limit), c.sleep) << c.playTime << " " << c.now;
  }
}

TEST_F(PlayerThreadTest, WithoutPlayDelayControlEveryFrameGoesAtOnceInOrderWithItsApplicationType) {
  // A minute ahead, so arrival within two seconds shows that play times do not delay anything
  // here, though they are still passed on unchanged.
  const uint64_t later = now() + 60000;
  const uint32_t types[] = {1, 2, 2, 3, 1, 2, 0, 7};
  // Queue types 1, 2 and 3 reach the application as 0, 1 and 2; the other two values tried, 0 and
  // 7, become 0.
  const int32_t expected[] = {0, 1, 1, 2, 0, 1, 0, 0};
  for (uint32_t i = 0; i < 40; ++i) queueVideo(100 + i, types[i % 8], later + i);
  ASSERT_EQ(start(0), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 40; }, milliseconds(2000)));
  const std::vector<Pushed> frames = pushed();
  for (uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(frames[i].sequenceNo, static_cast<int32_t>(100 + i));
    EXPECT_EQ(frames[i].frameType, expected[i % 8]) << i;
    EXPECT_EQ(frames[i].playTime, later + i);
    EXPECT_EQ(frames[i].bytes, "frame" + std::to_string(100 + i));
  }
  EXPECT_EQ(queuedVideo(), 0u);
}

// The clock moves on by `step` ms at every reading: a frame that was due at the selection has
// passed its play time when the push looks at the clock, or (a clock that jumped back) lies far
// ahead. Either way the frame goes out at once or after at most the margin.
uint64_t g_clockNow = 0;
int64_t g_clockStep = 0;
std::mutex g_clockMutex;
uint64_t steppingClock() {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  const uint64_t value = g_clockNow;
  // A negative step works through unsigned wrap-around: adding -3600000 modulo 2^64 sets the clock
  // back an hour.
  g_clockNow += static_cast<uint64_t>(g_clockStep);
  return value;
}

TEST_F(PlayerThreadTest, APlayTimeThatPassesOrJumpsAwayBeforeTheSleepDoesNotStall) {
  struct Case {
    int64_t stepPerReading;
    uint64_t playOffset;  // from the clock at the selection
  };
  // The offsets lie below the margin of 100, so the frame is selected at once. At the next reading
  // the first is 3 ms late (5 against 2), the second 901 ms late, and the third 3600050 ms ahead,
  // where the sleep must be cut to the margin.
  const Case cases[] = {{5, 2}, {1000, 99}, {-3600000, 50}};
  uint32_t sequenceNo = 0;
  ASSERT_EQ(start(1), CM_RESULT_OK);
  for (const Case& c : cases) {
    {
      std::lock_guard<std::mutex> lock(g_clockMutex);
      g_clockNow = 10000000000ull;
      // The clock stands still while the frame is queued; otherwise idle selections would move it
      // away from the base of the play time.
      g_clockStep = 0;
    }
    qzpi_set_clock(steppingClock);
    const size_t before = pushedCount();
    queueVideo(++sequenceNo, 1, 10000000000ull + c.playOffset);
    {
      std::lock_guard<std::mutex> lock(g_clockMutex);
      g_clockStep = c.stepPerReading;
    }
    EXPECT_TRUE(qztest::waitUntil([&] { return pushedCount() == before + 1; }, milliseconds(1000))) << c.stepPerReading;
  }
}

TEST_F(PlayerThreadTest, WithoutAPushHookFramesAreReleasedAndTimingGoesOn) {
  g_pVideoPushFunc = nullptr;
  const uint64_t base = now() + 50;
  for (uint32_t i = 0; i < 5; ++i) queueVideo(i, 1, base + i * 20);
  ASSERT_EQ(start(1), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return queuedVideo() == 0; }, milliseconds(2000)));
  // The last frame is due at base + 80. It can be selected up to 100 ms early, so an empty queue
  // before that time would mean the wait is skipped when there is no hook.
  EXPECT_GE(now(), base + 80);
  g_pVideoPushFunc = onPush;
  queueVideo(9, 1, now() + 30);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 1; }, milliseconds(2000)));
  EXPECT_EQ(pushed()[0].sequenceNo, 9);
}

TEST_F(PlayerThreadTest, AFailedPlayLoopReturnsToIdleAndTheNextStartPlaysAgain) {
  queues_.failSelects = 1;
  queueVideo(1, 1, now());
  ASSERT_EQ(start(1), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return !queueLog().empty(); }, milliseconds(2000)));
  // Frame 1 was dropped by the clear and not released, so no "v1" appears.
  EXPECT_EQ(queueLog(), std::vector<std::string>{"clear"});
  EXPECT_EQ(pushedCount(), 0u);
  queueVideo(2, 1, now());
  ASSERT_EQ(start(1), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 1; }, milliseconds(2000)));
  EXPECT_EQ(pushed()[0].sequenceNo, 2);
}

TEST_F(PlayerThreadTest, StopEmptiesTheQueuesAfterTheLoopLeftThemAndAStartPlaysAgain) {
  EXPECT_EQ(cm_playerthread_stop(player_), CM_RESULT_OK);  // nothing played yet
  queueVideo(1, 1, now());
  ASSERT_EQ(start(1), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 1; }, milliseconds(2000)));
  queueVideo(2, 1, now() + 60000);  // not due: still queued at the stop
  EXPECT_EQ(cm_playerthread_stop(player_), CM_RESULT_OK);
  // The first "clear" comes from the stop on an idle player, the second from the stop after
  // playing. Frame 2 has no "v2" because it was emptied out, not played.
  EXPECT_EQ(queueLog(), (std::vector<std::string>{"clear", "v1", "clear"}));
  queueVideo(3, 1, now());
  ASSERT_EQ(start(1), CM_RESULT_OK);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 2; }, milliseconds(2000)));
  EXPECT_EQ(pushed()[1].sequenceNo, 3);
}

TEST_F(PlayerThreadTest, AStopThatAPushBlocksLeavesTheEmptyingToThePlayerThread) {
  setBlocked(true);
  queueVideo(1, 1, now());
  queueVideo(2, 2, now());
  ASSERT_EQ(start(1), CM_RESULT_OK);
  // The count reaches 1 while the callback is still held, so the stop below is sure to meet a push
  // in progress.
  ASSERT_TRUE(qztest::waitUntil([&] { return pushedCount() == 1; }, milliseconds(2000)));
  EXPECT_EQ(cm_playerthread_stop(player_), CM_RESULT_WAIT_TIMEOUT);
  EXPECT_TRUE(queueLog().empty());  // the blocked push still uses frame 1's bytes
  EXPECT_EQ(pushed()[0].bytes, "frame1");
  setBlocked(false);
  ASSERT_TRUE(qztest::waitUntil([&] { return queueLog().size() == 2; }, milliseconds(2000)));
  // Once the push returns, the player releases frame 1 and then clears. Frame 2 goes with the
  // clear, which is why the push count stays at 1.
  EXPECT_EQ(queueLog(), (std::vector<std::string>{"v1", "clear"}));
  EXPECT_EQ(pushedCount(), 1u);
}

TEST_F(PlayerThreadTest, VideoAndAudioGoInPlayTimeOrderVideoFirstOnATie) {
  const uint64_t later = now() + 60000;
  queueVideo(1, 1, later + 10);
  queueVideo(2, 2, later + 20);
  queueAudio(1, later + 5);
  queueAudio(2, later + 20);
  queueAudio(3, later + 30);
  ASSERT_EQ(start(0, 1, 1), CM_RESULT_OK);
  // The release log covers both queues, so it shows how they interleave: offsets 5, 10, 20, 20 and
  // 30, with v2 ahead of a2 at the shared 20.
  ASSERT_TRUE(qztest::waitUntil([&] { return queueLog().size() == 5; }, milliseconds(2000)));
  EXPECT_EQ(queueLog(), (std::vector<std::string>{"a1", "v1", "v2", "a2", "a3"}));
}

}  // namespace
