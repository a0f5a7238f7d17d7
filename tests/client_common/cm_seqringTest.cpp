/*
 * Checks a ring that keeps each frame in one unbroken stretch of memory and tells the writer where
 * it went. A frame that does not fit before the end is placed at the start, and lapEnd then marks
 * the last used byte of the lap being left. Frames are released oldest first by length, so tests
 * must release in the order they wrote.
 */
#include "client_common/cm_seqring.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "client_common/cm_result.h"

namespace {

class cm_seqringTest : public ::testing::Test {
 protected:
  void make(uint32_t size) { ASSERT_EQ(cm_seqring_create(size, &ring_), CM_RESULT_OK); }
  void TearDown() override { cm_seqring_delete(ring_); }

  // The offset the frame went to, or -1 when it was refused.
  long write(uint32_t length) {
    // These bytes die on return, so later reads through the address depend on the ring holding its
    // own copy.
    std::vector<uint8_t> bytes(length, 0x5A);
    uint8_t* address = nullptr;
    if (cm_seqring_write(ring_, bytes.data(), length, &address) != CM_RESULT_OK) return -1;
    return long(address - ring_->buffer);
  }

  CM_SequencialRingBuffer* ring_ = nullptr;
};

TEST_F(cm_seqringTest, FrameThatDoesNotFitBeforeTheEndGoesToTheFreeStart) {
  make(1000);
  EXPECT_EQ(write(600), 0);
  ASSERT_EQ(cm_seqring_release(ring_, 600), CM_RESULT_OK);
  EXPECT_EQ(write(500), 0);
  // 600 + 500 exceeds 1000, so the frame went to the start and the old lap ended at byte 599.
  // Releasing it puts lapEnd back to the last byte, 999.
  EXPECT_EQ(ring_->lapEnd, 599u);
  EXPECT_EQ(ring_->writePosition, 500u);
  ASSERT_EQ(cm_seqring_release(ring_, 500), CM_RESULT_OK);
  EXPECT_EQ(ring_->readPosition, 500u);
  EXPECT_EQ(ring_->lapEnd, 999u);
  EXPECT_EQ(ring_->bytesInUse, 0u);
}

TEST_F(cm_seqringTest, PlacementTable) {
  // Each step writes (length > 0) or releases (length < 0) and expects an offset or a result.
  struct Step {
    int length;
    long expected;  // write: offset or -1; release: the result code
  };
  struct Case {
    const char* name;
    uint32_t size;
    std::vector<Step> steps;
  } cases[] = {
      {"a frame as large as the buffer", 100, {{100, -1}, {99, 0}}},
      {"ending at the end while the oldest is at 0", 100, {{60, 0}, {40, -1}, {39, 60}}},
      {"ending at the end once the oldest moved on", 100, {{60, 0}, {-60, 0}, {40, 60}, {10, 0}}},
      {"the gap before the oldest must exceed the frame",
       100,
       {{50, 0}, {30, 50}, {-50, 0}, {20, 80}, {50, -1}, {49, 0}}},
      {"no room at the start either", 100, {{30, 0}, {50, 30}, {-30, 0}, {30, -1}, {20, 80}}},
      {"release longer than what is in use", 100, {{10, 0}, {-11, CM_RESULT_NOTHING}, {-10, 0}}},
      {"release across the wrap point refused",
       100,
       {{40, 0}, {40, 40}, {-40, 0}, {30, 0}, {-50, CM_RESULT_NOTHING}, {-40, 0}, {-30, 0}}},
  };
  // Rules behind the rows: a frame may not bring the write position onto the oldest byte, so 40
  // after 60 is refused while 39 fits. One release may not cross lapEnd: with 40 bytes left in the
  // old lap and 30 in the new, 50 is refused, but 40 and then 30 pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make(c.size);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.length > 0) {
        EXPECT_EQ(write(uint32_t(step.length)), step.expected) << "step " << i;
      } else {
        EXPECT_EQ(cm_seqring_release(ring_, uint32_t(-step.length)), step.expected) << "step " << i;
      }
    }
    // make() overwrites ring_, so each ring is deleted first; the null keeps TearDown from
    // deleting the last one twice.
    cm_seqring_delete(ring_);
    ring_ = nullptr;
  }
}

TEST_F(cm_seqringTest, FramesComeOutWholeAndInOrderAcrossManyLaps) {
  make(4096);
  struct Written {
    uint8_t* address;
    std::vector<uint8_t> bytes;
  };
  std::deque<Written> queued;
  uint32_t seed = 12345;
  // The low bits of such a generator repeat after short periods, so callers shift them away.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    bool writing = queued.empty() || (next() >> 16) % 3 != 0;
    if (writing) {
      std::vector<uint8_t> bytes(1 + (next() >> 16) % 1500);
      for (uint8_t& byte : bytes) byte = uint8_t(next() >> 24);
      uint8_t* address = nullptr;
      if (cm_seqring_write(ring_, bytes.data(), uint32_t(bytes.size()), &address) == CM_RESULT_OK) {
        ASSERT_GE(address, ring_->buffer);
        ASSERT_LE(address + bytes.size(), ring_->buffer + ring_->size);
        queued.push_back({address, bytes});
        // A stored frame ends the round. A refused one falls through and releases the oldest frame
        // to make room.
        continue;
      }
    }
    if (queued.empty()) continue;
    const Written& oldest = queued.front();
    ASSERT_EQ(std::vector<uint8_t>(oldest.address, oldest.address + oldest.bytes.size()), oldest.bytes)
        << "round " << round;
    // The length is read through a reference into the queue, so the release has to come before
    // pop_front.
    ASSERT_EQ(cm_seqring_release(ring_, uint32_t(oldest.bytes.size())), CM_RESULT_OK) << "round " << round;
    queued.pop_front();
  }
}

TEST_F(cm_seqringTest, BadArgumentsAndClear) {
  CM_SequencialRingBuffer* none = nullptr;
  EXPECT_EQ(cm_seqring_create(0, &none), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_seqring_create(10, nullptr), CM_RESULT_INVALID_ARGUMENT);
  make(100);
  uint8_t byte = 1;
  uint8_t* address = nullptr;
  EXPECT_EQ(cm_seqring_write(ring_, &byte, 0, &address), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(cm_seqring_write(ring_, nullptr, 1, &address), CM_RESULT_INVALID_ARGUMENT);
  EXPECT_EQ(write(70), 0);
  cm_seqring_clear(ring_);
  EXPECT_EQ(ring_->bytesInUse, 0u);
  // Without the clear, 70 more bytes would not fit into 100; offset 0 shows that the positions
  // were reset too.
  EXPECT_EQ(write(70), 0);
}

}  // namespace
