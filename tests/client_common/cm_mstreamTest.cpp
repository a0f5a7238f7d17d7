/*
 * Tests the path of media frames from the download connection to the player: cm_mstream_receive
 * computes a play time and queues the frame, a select call returns pointers to frames that are
 * due, and a release call removes them after use. Video also has to respect references, so once a
 * frame is lost, P-frames are skipped up to the next I-frame. After cm_mstream_clear nothing is
 * accepted until cm_mstream_start begins the next cast. Other tests cover queue sizes, play time
 * arithmetic, the received-frame event and the handover between two threads.
 */
#include "client_common/cm_mstream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_equeue.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_result.h"
#include "client_common/qzccm_client.h"
#include "client_common/qzpi.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kCastId[] = "cast";
// With this margin and the time difference below, the tests treat a frame 100 ms ahead as due, one
// 600 ms ahead as too early and one 40 ms behind as late.
constexpr int32_t kMargin = 500;
constexpr int32_t kTimeDifference = 30;
// An I-frame can be decoded by itself, whereas a P-frame needs the frames before it, which is why
// losing one frame affects those that follow.
constexpr uint32_t kI = 1;
constexpr uint32_t kP = 2;

// The configuration is a singleton, so a value stays until it is set again. Tests set it before
// calling cm_mstream_initialize.
void configure(const char* key, const char* value) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(key, value);
}

int64_t now() {
  uint64_t millis = 0;
  qzpi_time(&millis);
  return int64_t(millis);
}

// A received frame as the download connection hands it on; its play time is `ahead` ms from now
// (no time difference and no play delay: play time = encode time).
struct Received {
  uint32_t type;
  int64_t ahead;
  // Only the test that fills the ring needs another size.
  uint32_t size = 64;
};

class cm_mstreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialising alone leaves the stream open for frames; startCast is needed only in tests that
    // clear it or depend on a running cast.
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
  }

  void receiveVideo(const std::vector<Received>& frames) {
    // A skipped P-frame also returns OK, so this does not prove that each frame was queued.
    for (const Received& frame : frames) ASSERT_EQ(receiveOneVideo(frame), CM_RESULT_OK);
  }

  int receiveOneVideo(const Received& frame) {
    // The bytes go away when this function returns, so frames selected later can only be read from
    // the queue's own copy.
    std::vector<uint8_t> bytes(frame.size, uint8_t(sequence_));
    CM_QZTPParsedPayload payload{};
    payload.dataType = CM_QZTP_VIDEO_FRAME;
    payload.videoFrame.encodeETime = uint64_t(now() + frame.ahead);
    payload.videoFrame.frameType = uint8_t(frame.type);
    payload.videoFrame.frameSize = frame.size;
    // The number is used up even when the frame is refused or skipped, so the expected lists show
    // by their gaps which frames were lost.
    payload.videoFrame.sequenceNo = sequence_++;
    payload.videoFrame.frame = bytes.data();
    return cm_mstream_receive(&payload);
  }

  void receiveAudio(int64_t ahead) { ASSERT_EQ(receiveOneAudio(ahead), CM_RESULT_OK); }

  int receiveOneAudio(int64_t ahead) {
    std::vector<uint8_t> bytes(32, 1);
    CM_QZTPParsedPayload payload{};
    payload.dataType = CM_QZTP_AUDIO_FRAME;
    payload.audioFrame.encodeETime = uint64_t(now() + ahead);
    payload.audioFrame.frameSize = 32;
    // Audio draws from the same counter as video, which leaves gaps in the video numbers of tests
    // that mix the two.
    payload.audioFrame.sequenceNo = sequence_++;
    payload.audioFrame.frame = bytes.data();
    return cm_mstream_receive(&payload);
  }

  // A cast with video and audio begins, as its init parameters arrive.
  static void startCast() {
    // Some tests start the cast twice, so adding the same engine again has to succeed.
    ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "c", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
    // 0x01 stands for video and 0x10 for audio, as the single-stream rows of the start test show.
    cm_env_setStreamStatus(kCastId, 0x11);
    ASSERT_EQ(cm_mstream_start(kCastId), CM_RESULT_OK);
  }

  // Sequence numbers of the due video frames, which are then pushed and released as the player does.
  static std::vector<uint32_t> selectVideo(bool release = true) {
    CM_VideoFrameInfo* frames[64];
    // More room than the 32 frames one pass selects, so that limit is visible and not hidden by
    // the array.
    uint32_t count = 64;
    EXPECT_EQ(cm_mstream_selectVideo(kMargin, kTimeDifference, frames, &count), CM_RESULT_OK);
    std::vector<uint32_t> sequence;
    // The numbers are copied out before the release, because the pointers refer to frames inside
    // the queue.
    for (uint32_t i = 0; i < count; ++i) sequence.push_back(frames[i]->sequenceNo);
    if (release) cm_mstream_releaseVideo(count);
    return sequence;
  }

  static uint32_t queuedVideo() { return cm_msque_count(cm_mstream_get()->videoQueue); }

  uint32_t sequence_ = 0;
};

using Sequence = std::vector<uint32_t>;

// For 5000000 bytes, video gets 4500000 and audio 500000. In the second row the two sizes add up
// to 10485760 bytes, split the same way.
TEST(cm_mstreamInitTest, QueuesTakeNinetyAndTenPercentOfTheAvailableMemory) {
  struct Row {
    const char* configured;
    uint32_t video;
    uint32_t audio;
  } rows[] = {{"5000000", 4500000, 500000}, {"", 9437184, 1048576}, {"20000", 18000, 2000}};
  for (const Row& row : rows) {
    configure("QZ_AVAILABLE_MEMORY_SIZE", row.configured);
    ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK) << row.configured;
    EXPECT_EQ(cm_mstream_get()->videoQueue->ring->size, row.video) << row.configured;
    EXPECT_EQ(cm_mstream_get()->audioQueue->ring->size, row.audio) << row.configured;
    EXPECT_EQ(cm_mstream_get()->waitForIFrame.load(), 1);
  }
  configure("QZ_AVAILABLE_MEMORY_SIZE", "2000");  // an audio queue below 1024 bytes
  EXPECT_EQ(cm_mstream_initialize(), CM_RESULT_FAILURE);
  // The video share of 1800 bytes would be large enough, but one failing queue fails the whole
  // initialisation and leaves no half-built stream.
  EXPECT_EQ(cm_mstream_get(), nullptr);
}

// With the address space limited to a little more than it uses, large rings cannot be allocated.
TEST(cm_mstreamBackOffTest, QueueSizeIsHalvedAfterAMemoryFailure) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve the address space";
#endif
  constexpr uint64_t kMiB = 1024 * 1024;
  uint64_t pages = 0;
  // The first number in statm is the size of the address space in pages, the quantity that
  // RLIMIT_AS restricts.
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0u);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  rlimit limited = old;
  // 48 MiB of headroom is too little for 128 or 64 MiB but enough for 32. Only the soft limit is
  // lowered, so it can be raised again afterwards.
  limited.rlim_cur = pages * uint64_t(sysconf(_SC_PAGESIZE)) + 48 * kMiB;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  CM_MediaStreamQueInfo* queue = nullptr;
  int halved = cm_mstream_createQueue(uint32_t(128 * kMiB), CM_MEDIA_TYPE_VIDEO, &queue);
  uint32_t size = queue != nullptr ? queue->ring->size : 0;
  cm_msque_delete(queue);
  queue = nullptr;
  // From 1024 MiB, four halvings reach 64 MiB, which still does not fit. The expected failure
  // shows that the attempts end before 32 MiB, which would.
  int failed = cm_mstream_createQueue(uint32_t(1024 * kMiB), CM_MEDIA_TYPE_VIDEO, &queue);
  // Results are held in locals and checked after the limit is lifted, because reporting a failed
  // check needs memory itself.
  setrlimit(RLIMIT_AS, &old);
  EXPECT_EQ(halved, CM_RESULT_OK);
  EXPECT_EQ(size, uint32_t(32 * kMiB));
  EXPECT_EQ(failed, CM_RESULT_BUFFER_ALLOCATION);
  EXPECT_EQ(queue, nullptr);
}

TEST(cm_mstreamInitTest, SelectionBeforeInitialisationAndBadArguments) {
  CM_VideoFrameInfo* frames[1];
  uint32_t count = 1;
  // Calling before cm_mstream_initialize gives a failure, not an empty selection.
  EXPECT_EQ(cm_mstream_selectVideo(0, 0, frames, &count), CM_RESULT_FAILURE);
  ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
  EXPECT_EQ(cm_mstream_selectVideo(0, 0, nullptr, &count), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_mstream_selectVideoAll(frames, nullptr), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_mstream_selectAudio(0, 0, nullptr, &count), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_mstream_receive(nullptr), CM_RESULT_INVALID_ARGUMENT);
  // A payload that is neither video nor audio is accepted without queuing anything.
  CM_QZTPParsedPayload castEnd{};
  castEnd.dataType = CM_QZTP_CAST_END;
  EXPECT_EQ(cm_mstream_receive(&castEnd), CM_RESULT_OK);
  EXPECT_EQ(cm_msque_count(cm_mstream_get()->videoQueue), 0u);
}

TEST_F(cm_mstreamTest, PFramesBeforeTheFirstIFrameAreDropped) {
  receiveVideo({{kP, 100}, {kP, 100}, {kI, 100}, {kP, 100}});
  // Frames 0 and 1 have no I-frame to build on. Frame 2 is the first I-frame, and 3 follows it.
  EXPECT_EQ(selectVideo(), (Sequence{2, 3}));
  EXPECT_EQ(queuedVideo(), 0u);
}

TEST_F(cm_mstreamTest, LateFrameDropsThePFramesUpToTheNextIFrame) {
  receiveVideo({{kI, 100}});
  // Taking frame 0 away first puts the late frame at the head of the queue, where it can be
  // dropped.
  EXPECT_EQ(selectVideo(), (Sequence{0}));
  // Frame 1 is late, so 2 and 3 lose their reference and go too, although their own times are
  // fine; playing resumes at I-frame 4.
  receiveVideo({{kP, -40}, {kP, 100}, {kP, 100}, {kI, 100}, {kP, 100}});
  EXPECT_EQ(selectVideo(), (Sequence{4, 5}));
  EXPECT_EQ(queuedVideo(), 0u);
}

TEST_F(cm_mstreamTest, EarlyFrameStopsTheWalk) {
  // Frame 1 is 600 ms ahead, beyond the margin of 500. Frame 2 would be due, but frames leave in
  // order, so both stay queued.
  receiveVideo({{kI, 100}, {kP, 600}, {kP, 100}});
  EXPECT_EQ(selectVideo(), (Sequence{0}));
  EXPECT_EQ(queuedVideo(), 2u);
}

TEST_F(cm_mstreamTest, AtMostThirtyTwoAreSelected) {
  std::vector<Received> frames(40, Received{kP, 100});
  frames[0].type = kI;
  receiveVideo(frames);
  // The 40 frames are all due, so only the limit per pass splits them into 32 and 8.
  EXPECT_EQ(selectVideo().size(), 32u);
  EXPECT_EQ(selectVideo().size(), 8u);
}

TEST_F(cm_mstreamTest, LateFrameBehindSelectedFramesWaitsForTheNextPass) {
  receiveVideo({{kI, 100}, {kP, 100}, {kP, -40}, {kP, 100}, {kI, 100}});
  // The pass ends in front of late frame 2 and does not drop it, since the player still holds 0
  // and 1 and releases by count from the head.
  EXPECT_EQ(selectVideo(false), (Sequence{0, 1}));
  EXPECT_EQ(queuedVideo(), 5u);  // the release that follows removes exactly the two pushed frames
  cm_mstream_releaseVideo(2);
  // Now frame 2 is at the head, so it is dropped with 3, and 4 is the next I-frame.
  EXPECT_EQ(selectVideo(), (Sequence{4}));
}

TEST_F(cm_mstreamTest, FullQueueMakesTheReceiverSkipToTheNextIFrame) {
  configure("QZ_AVAILABLE_MEMORY_SIZE", "20000");  // video ring of 18000 bytes
  ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
  // Four frames take 16000 of the 18000 bytes; a fifth would need 20000.
  receiveVideo({{kI, 100, 4000}, {kP, 100, 4000}, {kP, 100, 4000}, {kP, 100, 4000}});
  EXPECT_EQ(receiveOneVideo({kP, 100, 4000}), CM_RESULT_BUFFER_FULL);
  EXPECT_EQ(selectVideo(false).size(), 4u);
  cm_mstream_releaseVideo(2);                                 // room for one frame again
  EXPECT_EQ(receiveOneVideo({kP, 100, 4000}), CM_RESULT_OK);  // skipped: its reference was lost
  EXPECT_EQ(queuedVideo(), 2u);
  receiveVideo({{kI, 100, 4000}});
  // Frame 4 was refused and 5 skipped, so the I-frame numbered 6 follows directly after 3.
  EXPECT_EQ(selectVideo(), (Sequence{2, 3, 6}));
}

TEST_F(cm_mstreamTest, FrameFarInTheFutureIsDroppedAndTheNextIFrameWaitedFor) {
  // A frame 600 ms early waits in the queue, but one 20 seconds ahead is discarded. P-frame 1
  // loses its reference with it, and play begins at 2.
  receiveVideo({{kI, 20000}, {kP, 100}, {kI, 100}, {kP, 100}});
  EXPECT_EQ(selectVideo(), (Sequence{2, 3}));
}

TEST_F(cm_mstreamTest, SelectAllSkipsOnlyToTheFirstIFrame) {
  // Times are ignored here: the I-frame 5 seconds behind and the P-frame 5 seconds ahead are both
  // returned, and only frame 0 is left out.
  receiveVideo({{kP, 100}, {kI, -5000}, {kP, 5000}, {kP, 100}});
  CM_VideoFrameInfo* frames[8];
  uint32_t count = 8;
  ASSERT_EQ(cm_mstream_selectVideoAll(frames, &count), CM_RESULT_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(frames[0]->sequenceNo, 1u);
  EXPECT_EQ(frames[2]->sequenceNo, 3u);
}

TEST_F(cm_mstreamTest, AudioDropsLateFramesAndStopsAtAnEarlyOne) {
  // Frame 0 is late and dropped, 1 and 2 are due, and 3 ends the walk with 4 behind it. Sounds do
  // not depend on each other, so no more is lost than the late one.
  for (int64_t ahead : {-100, 100, 100, 600, 100}) receiveAudio(ahead);
  CM_AudioFrameInfo* frames[8];
  uint32_t count = 8;
  ASSERT_EQ(cm_mstream_selectAudio(kMargin, kTimeDifference, frames, &count), CM_RESULT_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(frames[0]->sequenceNo, 1u);
  EXPECT_EQ(cm_mstream_get()->waitForIFrame.load(), 1);  // audio leaves the video flag alone
  cm_mstream_releaseAudio(count);
  count = 40;
  // These 40 are late as well, yet selecting all returns them. With 3 and 4 still queued there are
  // 42, so the array ends at number 42 and not at 44.
  for (int i = 0; i < 40; ++i) receiveAudio(-100);
  CM_AudioFrameInfo* all[40];
  ASSERT_EQ(cm_mstream_selectAudioAll(all, &count), CM_RESULT_OK);
  EXPECT_EQ(count, 40u);
  EXPECT_EQ(all[0]->sequenceNo, 3u);
  EXPECT_EQ(all[39]->sequenceNo, 42u);
}

TEST_F(cm_mstreamTest, ClearEmptiesBothQueuesAndWaitsForAnIFrameAgain) {
  receiveVideo({{kI, 100}, {kP, 100}});
  receiveAudio(100);
  EXPECT_EQ(selectVideo(), (Sequence{0, 1}));
  receiveVideo({{kP, 100}});
  cm_mstream_clear();
  EXPECT_EQ(queuedVideo(), 0u);
  EXPECT_EQ(cm_msque_count(cm_mstream_get()->audioQueue), 0u);
  // The clear also stopped reception, so a cast has to start before further frames are taken.
  startCast();
  // Frame 4 would have continued the old chain, but the I-frame flag was set again by the clear,
  // so 5 is the first to play.
  receiveVideo({{kP, 100}, {kI, 100}});
  EXPECT_EQ(selectVideo(), (Sequence{5}));
}

// The ended cast's download connection delivers until its engine is disconnected, after the
// player has stopped; such a frame must not be the first to play in the next cast.
TEST_F(cm_mstreamTest, FramesArrivingAfterThePlayerStoppedAreNotPlayedInTheNextCast) {
  startCast();
  receiveVideo({{kI, 100}, {kP, 100}});
  receiveAudio(100);
  cm_mstream_clear();
  // Even an I-frame is refused here, with a result that differs from the OK of an ordinary skipped
  // frame.
  EXPECT_EQ(receiveOneVideo({kI, 100}), CM_RESULT_NOTHING);
  EXPECT_EQ(receiveOneVideo({kP, 100}), CM_RESULT_NOTHING);
  EXPECT_EQ(receiveOneAudio(100), CM_RESULT_NOTHING);
  EXPECT_EQ(queuedVideo(), 0u);
  EXPECT_EQ(cm_msque_count(cm_mstream_get()->audioQueue), 0u);

  startCast();
  receiveVideo({{kI, 100}, {kP, 100}});
  receiveAudio(100);
  // Numbers 3 to 5 were used up by the refused frames, which is why the new cast begins at 6.
  EXPECT_EQ(selectVideo(), (Sequence{6, 7}));
  EXPECT_EQ(cm_msque_count(cm_mstream_get()->audioQueue), 1u);
}

TEST_F(cm_mstreamTest, AReceivingThreadQueuesNothingOnceTheClearHasReturned) {
  startCast();
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> attempts{0};
  std::thread receiver([&] {
    std::vector<uint8_t> bytes(64, 1);
    CM_QZTPParsedPayload payload{};
    payload.dataType = CM_QZTP_VIDEO_FRAME;
    // An I-frame is used so that no sending is skipped for lack of a reference and the clear alone
    // can stop the queuing.
    payload.videoFrame = {uint64_t(now()), 0, 64, 0, uint8_t(kI), 0, 0, bytes.data()};
    while (!stop) {
      cm_mstream_receive(&payload);
      ++attempts;
    }
  });
  // The clear must meet a receiver that is already delivering, otherwise the test would prove
  // nothing about the race.
  EXPECT_TRUE(qztest::waitUntil([] { return queuedVideo() > 0; }));
  cm_mstream_clear();
  // Read after the clear has returned; the next 1000 attempts then include a call that was under
  // way during it.
  const uint32_t atClear = attempts;
  EXPECT_TRUE(qztest::waitUntil([&] { return attempts > atClear + 1000; }));
  stop = true;
  receiver.join();
  EXPECT_EQ(queuedVideo(), 0u);
}

TEST_F(cm_mstreamTest, ReceiverAndPlayerThreadsHandOverEveryFrameIntact) {
  constexpr uint32_t kFrames = 20000;
  std::atomic<bool> received{false};
  std::thread receiver([&] {
    std::vector<uint8_t> bytes(700);
    for (uint32_t n = 0; n < kFrames; ++n) {
      std::fill(bytes.begin(), bytes.end(), uint8_t(n));
      CM_QZTPParsedPayload payload{};
      payload.dataType = CM_QZTP_VIDEO_FRAME;
      // Every 30th frame is an I-frame. Holding back while more than 1000 frames are queued keeps
      // the ring from filling, since one refused frame would break the sequence.
      payload.videoFrame = {uint64_t(now()), 0, 700, 0, uint8_t(n % 30 == 0 ? kI : kP), n, 0, bytes.data()};
      while (cm_msque_count(cm_mstream_get()->videoQueue) > 1000) std::this_thread::yield();
      cm_mstream_receive(&payload);
    }
    received = true;
  });
  uint32_t expected = 0;
  bool intact = true;
  // Bounds the player loop, so lost frames end in a failed count and not in an endless wait for
  // them.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (expected < kFrames && std::chrono::steady_clock::now() < deadline) {
    CM_VideoFrameInfo* frames[32];
    uint32_t count = 32;
    ASSERT_EQ(cm_mstream_selectVideoAll(frames, &count), CM_RESULT_OK);
    for (uint32_t i = 0; i < count; ++i) {
      // The frame is read in place before its release, as the receiver may reuse the memory
      // afterwards. The last byte shows that all 700 arrived.
      intact = intact && frames[i]->sequenceNo == expected && frames[i]->data[699] == uint8_t(expected);
      ++expected;
    }
    cm_mstream_releaseVideo(count);
    if (count == 0) std::this_thread::yield();
  }
  receiver.join();
  EXPECT_TRUE(received);
  EXPECT_EQ(expected, kFrames);
  EXPECT_TRUE(intact);
}

TEST(cm_mstreamStartTest, PushAdditionalTimesFollowTheLatencyModeAndTheStreams) {
  // Mode 1 subtracts each stream's own decoder delay: 50 and 20 give -50 and -20. Mode 2 holds
  // back the faster stream by the difference, so audio gets 50 - 20 = 30, or video when the delays
  // are swapped. A missing stream gets 0, a lone stream in mode 2 has nothing to wait for, and
  // modes 0 and 3 add nothing.
  struct Row {
    const char* mode;
    uint32_t streams;
    uint32_t videoDelay;
    uint32_t audioDelay;
    int32_t video;
    int32_t audio;
  } rows[] = {
      {"0", 0x11, 50, 20, 0, 0},   {"1", 0x11, 50, 20, -50, -20}, {"2", 0x11, 50, 20, 0, 30},
      {"2", 0x11, 20, 50, 30, 0},  {"1", 0x01, 50, 20, -50, 0},   {"2", 0x01, 50, 20, 0, 0},
      {"1", 0x10, 50, 20, 0, -20}, {"2", 0x10, 50, 20, 0, 0},     {"3", 0x11, 50, 20, 0, 0},
  };
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "c", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("mode ") + row.mode + " streams " + std::to_string(row.streams));
    configure("QZ_PLAY_DECODER_LATENCY_CONTROL_MODE", row.mode);
    ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
    // Only the last field, the decoder's delay, differs between the rows, here and in the audio
    // capability.
    CM_EnvVideoDecoderCapability video{1920, 1080, 60, 0, row.videoDelay};
    CM_EnvAudioDecoderCapability audio{2, 48000, 0, 16, row.audioDelay};
    cm_env_setVideoDecoderCapability(&video);
    cm_env_setAudioDecoderCapability(&audio);
    cm_env_setStreamStatus(kCastId, row.streams);
    ASSERT_EQ(cm_mstream_start(kCastId), CM_RESULT_OK);
    EXPECT_EQ(cm_mstream_get()->videoPushAdditionalTime.load(), row.video);
    EXPECT_EQ(cm_mstream_get()->audioPushAdditionalTime.load(), row.audio);
  }
  // No engine was added under this id, so there are no streams to compute times for.
  EXPECT_EQ(cm_mstream_start("unknown"), CM_RESULT_FAILURE);
  EXPECT_EQ(cm_mstream_get()->videoPushAdditionalTime.load(), 0);
}

// Mode 1 takes off the decoder delay, then come the play delay of 100 and the general adjustment
// of -20. The extra 15 applies to video alone, so video plays at 1000065 and audio at 2000070.
TEST(cm_mstreamStartTest, PlayTimeAddsTheDelaysAndTheAdjustments) {
  configure("QZ_PLAY_DECODER_LATENCY_CONTROL_MODE", "1");
  configure("QZ_PLAY_DELAY_ADJUST", "-20");
  configure("QZ_PLAY_VIDEO_ADDITIONAL_DELAY_ADJUST", "15");
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "c", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine(kCastId), CM_RESULT_OK);
  cm_env_setPlayDelayTime(kCastId, 100);
  cm_env_setStreamStatus(kCastId, 0x11);
  CM_EnvVideoDecoderCapability video{1920, 1080, 60, 0, 30};
  CM_EnvAudioDecoderCapability audio{2, 48000, 0, 16, 10};
  cm_env_setVideoDecoderCapability(&video);
  cm_env_setAudioDecoderCapability(&audio);
  ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_mstream_start(kCastId), CM_RESULT_OK);
  std::vector<uint8_t> bytes(8, 0);
  CM_QZTPParsedPayload payload{};
  payload.dataType = CM_QZTP_VIDEO_FRAME;
  // The type has to be an I-frame, since a fresh stream skips anything else. Encode and send times
  // come first here, but after the sizes in the audio struct below.
  payload.videoFrame = {1000000, 999990, 8, 0, 1, 7, 0, bytes.data()};
  ASSERT_EQ(cm_mstream_receive(&payload), CM_RESULT_OK);
  payload.dataType = CM_QZTP_AUDIO_FRAME;
  payload.audioFrame = {8, 0, 8, 2000000, 1999990, 0, bytes.data()};
  ASSERT_EQ(cm_mstream_receive(&payload), CM_RESULT_OK);
  CM_VideoFrameInfo* frames[1];
  uint32_t count = 1;
  // The fixed times have nothing to do with the clock, so the selection that ignores due times is
  // the one to use.
  ASSERT_EQ(cm_mstream_selectVideoAll(frames, &count), CM_RESULT_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(frames[0]->playTime, 1000000u - 30 + 15 + 100 - 20);
  EXPECT_EQ(frames[0]->encodeTime, 1000000u);
  EXPECT_EQ(frames[0]->sendStartTime, 999990u);
  CM_AudioFrameInfo* sounds[1];
  count = 1;
  ASSERT_EQ(cm_mstream_selectAudioAll(sounds, &count), CM_RESULT_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(sounds[0]->playTime, 2000000u - 10 + 100 - 20);
}

TEST(cm_mstreamNotifyTest, EveryVideoFrameIsAnnouncedBeforeItIsQueued) {
  ASSERT_EQ(cm_eventctrl_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_mstream_initialize(), CM_RESULT_OK);
  void* wake = nullptr;
  ASSERT_EQ(qzpi_create_event(&wake, 1), 0);
  // The queue is handed a real wake event here, which therefore has to exist until the queue is
  // closed.
  cm_eventctrl_openQueue(wake, 1);
  std::vector<uint8_t> bytes(300, 0);
  CM_QZTPParsedPayload payload{};
  payload.dataType = CM_QZTP_VIDEO_FRAME;
  // Type 2 is a P-frame, which a stream still waiting for its first I-frame does not keep. The
  // event must appear all the same.
  payload.videoFrame = {123456, 123400, 300, 0, 2, 42, 0, bytes.data()};
  uint64_t before = uint64_t(now());
  ASSERT_EQ(cm_mstream_receive(&payload), CM_RESULT_OK);  // a P-frame: announced, not queued for play
  uint8_t* record = nullptr;
  uint32_t capacity = 0;
  uint32_t length = 0;
  ASSERT_EQ(cm_eventctrl_takeEvent(&record, &capacity, &length), CM_RESULT_OK);
  CM_EventQueueData head{};
  // A record is raw bytes: the head, then the status part, then the extra data. Copying each part
  // out avoids relying on the alignment of the buffer.
  std::memcpy(&head, record, sizeof(head));
  EXPECT_EQ(head.type, uint32_t(CM_EVT_NOTIFY_CAST_STATUS));
  CM_EventQueueRealData real{};
  std::memcpy(&real, record + sizeof(head), sizeof(real));
  EXPECT_EQ(real.status, QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED);
  EXPECT_EQ(real.result, 0);
  ASSERT_EQ(real.extraLength, int32_t(sizeof(CM_VideoFrameNotifyInfo)));
  CM_VideoFrameNotifyInfo info{};
  std::memcpy(&info, record + sizeof(head) + sizeof(real), sizeof(info));
  // Both encode times carry the frame's single encode time, while the receive time is taken from
  // the clock on arrival.
  EXPECT_EQ(info.encodeCTime, 123456u);
  EXPECT_EQ(info.encodeETime, 123456u);
  EXPECT_GE(info.receiveCTime, before);
  EXPECT_EQ(info.frameSize, 300);
  EXPECT_EQ(info.frameType, 2);
  EXPECT_EQ(info.sequenceNo, 42);
  // One frame produces exactly one event.
  EXPECT_EQ(cm_eventctrl_takeEvent(&record, &capacity, &length), CM_RESULT_NOTHING);
  // Closing comes first, so the queue no longer has a use for the wake event when it is deleted.
  // The record was allocated by takeEvent and is freed by the caller.
  cm_eventctrl_closeQueue();
  qzpi_free(record);
  qzpi_delete_event(wake);
}

}  // namespace
