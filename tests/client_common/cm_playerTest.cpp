/*
 * Tests the player from received frame to push. Frames enter the video queue through
 * cm_mstream_receive, the player thread takes them out when their play time has come, and the
 * onPush hook copies them into a mutex-guarded list that the tests wait on and compare. The play
 * time is the encode time plus the cast's play delay, which is set before cm_player_start; a delay
 * of 0 switches the time check off. Some tests use the real clock, while others hold the time
 * still with qzpi_set_clock so that lateness is exact.
 */
#include "client_common/cm_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_mstream.h"
#include "client_common/cm_result.h"
#include "client_common/qzpi.h"
#include "tests/support/TestSupport.h"

namespace {

using std::chrono::milliseconds;

constexpr char kCastId[] = "cast-1";

struct Pushed {
  int32_t frameType;
  int32_t sequenceNo;
  uint64_t playTime;
  // Taken when the hook runs; pushTime - playTime is how late the frame went out, in milliseconds.
  uint64_t pushTime;
  // An own copy, so later comparisons do not depend on the frame's memory.
  std::string bytes;
};

// Guards g_pushed, which the player thread fills while the test thread reads it.
std::mutex g_mutex;
std::vector<Pushed> g_pushed;

uint64_t now() {
  uint64_t value = 0;
  qzpi_time(&value);
  return value;
}

void onPush(const CM_VideoPushData* data) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_pushed.push_back({data->frameType, data->sequenceNo, data->playCTime, now(),
                      std::string(reinterpret_cast<const char*>(data->data), data->size)});
}

// Stands still until a test changes it. It is atomic because the player thread reads it meanwhile.
std::atomic<uint64_t> g_clock{0};
uint64_t testClock() { return g_clock.load(); }

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setSetting("QZ_PLAY_CONTROL_TIME_MERGIN", "500");
    // The lateness in milliseconds from which frames are dropped. The two tests that combine a 200
    // ms delay with the real clock raise it to 10000, so a slow machine loses no frames.
    setSetting("QZ_PLAY_TIME_DIFF", "30");
    setSetting("QZ_PLAYER_THREAD_INTERVAL", "1");
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "connect-1", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
    ASSERT_EQ(cm_env_setActiveEngine(kCastId), CM_RESULT_OK);
    ASSERT_EQ(cm_env_setStreamStatus(kCastId, 1), CM_RESULT_OK);
    const CM_PlayerVideoRenderingParam rendering = {};
    ASSERT_EQ(cm_player_initialize(&rendering), CM_RESULT_OK);
    ASSERT_EQ(cm_player_createThread(), CM_RESULT_OK);
    g_pVideoPushFunc = onPush;
  }
  void TearDown() override {
    // The player stops first, so the hook and the clock are not taken away while it is still
    // pushing.
    cm_player_stop();
    g_pVideoPushFunc = nullptr;
    qzpi_set_clock(nullptr);
  }

  static void setSetting(const char* key, const char* value) {
    qz_client::QZCCUClientConfig::getInstance()->setValue(key, value);
  }

  // A received video frame encoded at encodeTime (engine time; no measured difference yet, so
  // the same on the client clock).
  void receive(uint32_t sequenceNo, uint8_t frameType, uint64_t encodeTime) {
    // The text carries the sequence number, so a push can be matched with the frame it came from.
    bytes_.push_back("frame" + std::to_string(sequenceNo));
    const std::string& bytes = bytes_.back();
    CM_QZTPParsedPayload payload = {};
    payload.dataType = CM_QZTP_VIDEO_FRAME;
    payload.videoFrame.encodeETime = encodeTime;
    payload.videoFrame.sendStartETime = encodeTime;
    payload.videoFrame.frameSize = static_cast<uint32_t>(bytes.size());
    payload.videoFrame.frameType = frameType;
    payload.videoFrame.sequenceNo = sequenceNo;
    payload.videoFrame.frame = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_EQ(cm_mstream_receive(&payload), CM_RESULT_OK);
  }

  // Returns a copy made under the lock, so callers can loop over it while more frames arrive.
  static std::vector<Pushed> pushed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_pushed;
  }
  static std::vector<int32_t> pushedSequence() {
    std::vector<int32_t> sequence;
    for (const Pushed& frame : pushed()) sequence.push_back(frame.sequenceNo);
    return sequence;
  }
  // Returns once at least count frames have arrived; which ones they are is left to the caller to
  // compare.
  static bool waitForPushes(size_t count) {
    return qztest::waitUntil([&] { return pushed().size() >= count; }, milliseconds(3000));
  }
  static uint32_t queuedVideo() { return cm_msque_count(cm_mstream_get()->videoQueue); }

  std::vector<std::string> bytes_ = std::vector<std::string>();
};

TEST_F(PlayerTest, InitialisationStoresTheDecoderCapabilityWithSixteenBitSides) {
  setSetting("QZ_DECODE_VIDEO_MAX_RESOLUTION_X", "70000");
  setSetting("QZ_DECODE_VIDEO_MAX_RESOLUTION_Y", "1080");
  setSetting("QZ_DECODE_VIDEO_MAX_FRAME_RATE", "60");
  const CM_PlayerVideoRenderingParam rendering = {};
  // SetUp has already initialised the player with other settings, so it is run again to read
  // these.
  ASSERT_EQ(cm_player_initialize(&rendering), CM_RESULT_OK);
  const CM_EnvVideoDecoderCapability* capability = nullptr;
  ASSERT_EQ(cm_env_getVideoDecoderCapability(&capability), CM_RESULT_OK);
  // The sides are kept in 16 bits: 70000 - 65536 leaves 4464.
  EXPECT_EQ(capability->maxWidth, 70000 & 0xFFFF);
  EXPECT_EQ(capability->maxHeight, 1080);
  EXPECT_EQ(capability->maxFrameRate, 60u);
}

TEST_F(PlayerTest, PlayDelayZeroPushesEveryFrameAtOnceInOrder) {
  ASSERT_EQ(cm_env_setPlayDelayTime(kCastId, 0), CM_RESULT_OK);
  const uint64_t later = now() + 60000;  // far ahead: only an unchecked selection takes them
  const uint8_t types[] = {1, 2, 3, 2, 1, 3};
  for (uint32_t i = 0; i < 40; ++i) receive(i + 1, types[i % 6], later + i);
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  ASSERT_TRUE(waitForPushes(40));
  const std::vector<Pushed> frames = pushed();
  for (uint32_t i = 0; i < 40; ++i) {
    EXPECT_EQ(frames[i].sequenceNo, static_cast<int32_t>(i + 1));
    // Received types count from 1 and pushed ones from 0, so 1, 2, 3 arrive as 0, 1, 2.
    EXPECT_EQ(frames[i].frameType, types[i % 6] - 1) << i;
    EXPECT_EQ(frames[i].bytes, "frame" + std::to_string(i + 1));
  }
  EXPECT_EQ(queuedVideo(), 0u);
}

// Reports how close to its play time each frame goes out; a busy machine may make frames late,
// so nothing is dropped as late here and only an early push fails the test.
TEST_F(PlayerTest, PlayDelay200PushesEachFrameNoEarlierThanItsPlayTime) {
  setSetting("QZ_PLAY_TIME_DIFF", "10000");
  ASSERT_EQ(cm_env_setPlayDelayTime(kCastId, 200), CM_RESULT_OK);
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  const uint64_t start = now();
  constexpr uint32_t kFrames = 100;  // about 33 ms apart, as at 30 frames per second
  for (uint32_t i = 0; i < kFrames; ++i) receive(i + 1, i % 30 == 0 ? 1 : 2, start + (i * 100) / 3);
  ASSERT_TRUE(qztest::waitUntil([&] { return pushed().size() == kFrames; }, milliseconds(8000)));
  std::vector<int64_t> lateness;
  for (const Pushed& frame : pushed()) {
    // Repeats the sum used for sending: sequence number 4 has offset 300 / 3 = 100, so it plays at
    // start + 300.
    EXPECT_EQ(frame.playTime, start + (static_cast<uint64_t>(frame.sequenceNo - 1) * 100) / 3 + 200);
    // The times are unsigned; the cast turns the wrapped difference of an early push into a
    // negative number.
    lateness.push_back(static_cast<int64_t>(frame.pushTime - frame.playTime));
  }
  std::sort(lateness.begin(), lateness.end());
  const int64_t p50 = lateness[lateness.size() / 2];
  // With 100 values this is index 99, the largest one.
  const int64_t p99 = lateness[(lateness.size() * 99) / 100];
  RecordProperty("push_minus_play_p50_ms", std::to_string(p50));
  RecordProperty("push_minus_play_p99_ms", std::to_string(p99));
  std::printf("play delay 200: push time - play time p50 %lld ms, p99 %lld ms\n", static_cast<long long>(p50),
              static_cast<long long>(p99));
  // The list is sorted, so checking the smallest value covers all the frames.
  EXPECT_GE(lateness.front(), 0);
}

TEST_F(PlayerTest, ALateFrameIsDroppedWithTheFollowingPFramesUpToTheNextIFrame) {
  ASSERT_EQ(cm_env_setPlayDelayTime(kCastId, 200), CM_RESULT_OK);
  g_clock = 1000000;
  qzpi_set_clock(testClock);
  // Play times 1000200 to 1000240; at 1000240 the first is 40 ms late, the second 30 ms.
  receive(1, 1, 1000000);
  receive(2, 2, 1000010);
  receive(3, 2, 1000020);
  receive(4, 1, 1000030);
  receive(5, 2, 1000040);
  g_clock = 1000240;
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  ASSERT_TRUE(waitForPushes(2));
  // An empty queue shows that no further frame can follow the two already pushed.
  EXPECT_TRUE(qztest::waitUntil([] { return queuedVideo() == 0; }, milliseconds(1000)));
  EXPECT_EQ(pushedSequence(), (std::vector<int32_t>{4, 5}));
}

TEST_F(PlayerTest, AfterStopAndStartPlaybackResumesAtAnIFrame) {
  ASSERT_EQ(cm_env_setPlayDelayTime(kCastId, 200), CM_RESULT_OK);
  g_clock = 2000000;
  qzpi_set_clock(testClock);
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  // Encoded at 1999800 plus the 200 ms delay, the frame is due exactly at the fixed time 2000000.
  receive(1, 1, 1999800);
  receive(2, 2, 1999800);
  ASSERT_TRUE(waitForPushes(2));
  receive(3, 2, 2004800);  // plays 5 s from now: still queued at the stop
  EXPECT_EQ(queuedVideo(), 1u);
  ASSERT_EQ(cm_player_stop(), CM_RESULT_OK);
  // Stopping empties the queue, so frame 3 cannot turn up in the next cast.
  EXPECT_EQ(queuedVideo(), 0u);
  ASSERT_EQ(cm_mstream_start(kCastId), CM_RESULT_OK);  // the next cast's streams begin
  receive(4, 2, 1999800);
  receive(5, 3, 1999800);
  receive(6, 1, 1999800);
  receive(7, 2, 1999800);
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  // The list is not emptied by the stop: two frames from before it plus 6 and 7 make four.
  ASSERT_TRUE(waitForPushes(4));
  EXPECT_EQ(pushedSequence(), (std::vector<int32_t>{1, 2, 6, 7}));
}

TEST_F(PlayerTest, WithoutAPushHookFramesAreReleasedAndPlaybackGoesOn) {
  g_pVideoPushFunc = nullptr;
  setSetting("QZ_PLAY_TIME_DIFF", "10000");
  ASSERT_EQ(cm_env_setPlayDelayTime(kCastId, 200), CM_RESULT_OK);
  ASSERT_EQ(cm_player_start(kCastId), CM_RESULT_OK);
  const uint64_t start = now();
  for (uint32_t i = 0; i < 5; ++i) receive(i + 1, i == 0 ? 1 : 2, start + i * 20);
  ASSERT_TRUE(qztest::waitUntil([] { return queuedVideo() == 0; }, milliseconds(3000)));
  // The last frame is encoded at start + 80 and due 200 ms later, so the queue cannot be empty
  // before start + 280.
  EXPECT_GE(now(), start + 200 + 80);  // released at their play times, not at once
  g_pVideoPushFunc = onPush;
  receive(6, 1, now());
  ASSERT_TRUE(waitForPushes(1));
  // Frames 1 to 5 are not handed over later, once a hook is there.
  EXPECT_EQ(pushedSequence(), std::vector<int32_t>{6});
}

TEST_F(PlayerTest, StartingAnUnknownCastFails) {
  // An unknown id and a null pointer are told apart by their results.
  EXPECT_EQ(cm_player_start("no-such-cast"), CM_RESULT_FAILURE);
  EXPECT_EQ(cm_player_start(nullptr), CM_RESULT_INVALID_ARGUMENT);
}

}  // namespace
