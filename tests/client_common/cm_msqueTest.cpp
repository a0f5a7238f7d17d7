/*
 * Exercises the media frame queue, which copies each frame's bytes into a fixed-size ring and
 * keeps its description in a slot. Frames enter at the back, are peeked in place from the front
 * and leave by release, oldest first. The tests run into both limits separately, the number of
 * slots and the bytes of the ring, and carry queued frames across the wrap of each.
 */
#include "client_common/cm_msque.h"

#include <gtest/gtest.h>

#include <vector>

#include "client_common/cm_result.h"

namespace {

// The frame only points at the bytes, so the vector has to live until the enqueue call has
// returned.
CM_MediaFrameInfo videoFrame(uint32_t sequenceNo, const std::vector<uint8_t>& bytes) {
  CM_MediaFrameInfo frame{};
  frame.video.frameType = 1;
  frame.video.sequenceNo = sequenceNo;
  frame.video.frameSize = uint32_t(bytes.size());
  frame.video.data = bytes.data();
  return frame;
}

class cm_msqueTest : public ::testing::Test {
 protected:
  void make(uint32_t size, int type = CM_MEDIA_TYPE_VIDEO) { ASSERT_EQ(cm_msque_create(size, type, &queue_), 0); }
  void TearDown() override { cm_msque_delete(queue_); }
  CM_MediaStreamQueInfo* queue_ = nullptr;
};

TEST_F(cm_msqueTest, The65536thFrameIsRefused) {
  // 70000 bytes hold more than 65535 one-byte frames, so it is the slot limit that refuses the
  // next frame and not the ring.
  make(70000);
  std::vector<uint8_t> byte(1, 7);
  for (uint32_t i = 0; i < 65535; ++i) {
    CM_MediaFrameInfo frame = videoFrame(i, byte);
    ASSERT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK) << i;
  }
  CM_MediaFrameInfo frame = videoFrame(65535, byte);
  EXPECT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_BUFFER_FULL);
  EXPECT_EQ(cm_msque_count(queue_), 65535u);
  // Releasing one frame frees one slot, and the same frame that was refused now fits.
  ASSERT_EQ(cm_msque_release(queue_), CM_RESULT_OK);
  EXPECT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK);
}

TEST_F(cm_msqueTest, BytesAreCopiedAndPeekedOldestFirstAcrossTheSlotWrap) {
  make(4096);
  std::vector<uint8_t> bytes(100);
  // 70000 rounds exceed the 65535 frames the queue can hold, and 100 bytes a round pass the end of
  // the 4096-byte ring many times.
  for (uint32_t n = 0; n < 70000; ++n) {
    std::fill(bytes.begin(), bytes.end(), uint8_t(n));
    CM_MediaFrameInfo frame = videoFrame(n, bytes);
    ASSERT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK);
    if (n < 2) continue;  // two frames stay queued, so the slots and the ring wrap with frames in them
    CM_MediaFrameInfo* oldest[4];
    // On the way in count is the room in the array, on the way out the number of frames found: 4
    // becomes 3.
    uint32_t count = 4;
    ASSERT_EQ(cm_msque_peek(queue_, oldest, &count), CM_RESULT_OK);
    ASSERT_EQ(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
      // At n = 2 the queue holds 0, 1 and 2, and the release at the end of the round leaves 1 and
      // 2 for the next.
      uint32_t expected = n - 2 + i;
      ASSERT_EQ(oldest[i]->video.sequenceNo, expected);
      ASSERT_NE(oldest[i]->video.data, bytes.data());
      // The last byte is checked, since a copy cut short at the wrap would go wrong there first.
      ASSERT_EQ(oldest[i]->video.data[99], uint8_t(expected));
    }
    ASSERT_EQ(cm_msque_release(queue_), CM_RESULT_OK);
  }
}

TEST_F(cm_msqueTest, FullRingRefusesAFrameWhileSlotsAreFree) {
  make(1024);
  std::vector<uint8_t> bytes(600);
  // Two frames need 1200 bytes and the ring has 1024, so the second is refused as a whole and the
  // count stays at 1.
  CM_MediaFrameInfo frame = videoFrame(1, bytes);
  EXPECT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK);
  EXPECT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_BUFFER_FULL);
  EXPECT_EQ(cm_msque_count(queue_), 1u);
}

TEST_F(cm_msqueTest, EmptyQueueAndClear) {
  CM_MediaStreamQueInfo* small = nullptr;
  // 1023 is one byte below the smallest size accepted; FullRingRefusesAFrameWhileSlotsAreFree
  // creates one of exactly 1024.
  EXPECT_EQ(cm_msque_create(1023, CM_MEDIA_TYPE_AUDIO, &small), CM_RESULT_INVALID_ARGUMENT);
  make(2048, CM_MEDIA_TYPE_AUDIO);
  EXPECT_EQ(cm_msque_release(queue_), CM_RESULT_NOTHING);
  CM_MediaFrameInfo* oldest[2];
  uint32_t count = 2;
  EXPECT_EQ(cm_msque_peek(queue_, oldest, &count), CM_RESULT_NOTHING);
  EXPECT_EQ(count, 0u);
  std::vector<uint8_t> bytes(300, 1);
  CM_MediaFrameInfo frame{};
  frame.audio.frameSize = 300;
  frame.audio.data = bytes.data();
  ASSERT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK);
  ASSERT_EQ(cm_msque_enqueue(queue_, &frame), CM_RESULT_OK);
  count = 2;
  // Starting one frame past the oldest leaves one of the two, although the array has room for
  // both.
  ASSERT_EQ(cm_msque_peekFrom(queue_, 1, oldest, &count), CM_RESULT_OK);
  EXPECT_EQ(count, 1u);
  cm_msque_clear(queue_);
  EXPECT_EQ(cm_msque_count(queue_), 0u);
  EXPECT_EQ(cm_msque_release(queue_), CM_RESULT_NOTHING);
}

}  // namespace
