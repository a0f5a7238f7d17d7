/*
 * Checks a byte ring that hands records back oldest first. Each test creates ring_ with a capacity
 * chosen to hit one boundary, adds records and reads them back; tagged records turn order and loss
 * into a plain string comparison. The fixture owns both the ring and the buffer that reads are
 * delivered into.
 */
#include "client_common/cm_rbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client_common/cm_result.h"
#include "client_common/qzpi.h"

namespace {

// Records of 16 head bytes and 4 data bytes take slots of 24 bytes.
constexpr uint32_t kSlot = 24;

class cm_rbufferTest : public ::testing::Test {
 protected:
  void TearDown() override {
    qzpi_free(buffer_);
    cm_rbuffer_delete(&ring_);
  }

  void create(uint32_t capacity) { ASSERT_EQ(cm_rbuffer_create(&ring_, capacity), CM_RESULT_OK); }

  int add(char tag) {
    char head[16] = {};
    head[0] = tag;
    const char data[4] = {tag, tag, tag, tag};
    return cm_rbuffer_addData(&ring_, head, sizeof(head), data, sizeof(data));
  }

  // The tag of the oldest record, or '-' when the ring is empty.
  char take() {
    uint32_t length = 0;
    // buffer_ starts null with capacity_ 0, so the read call has to supply the memory. Both stay
    // in the fixture for the next call, and TearDown frees the buffer.
    if (cm_rbuffer_getData(&ring_, &buffer_, &capacity_, &length) != CM_RESULT_OK) return '-';
    EXPECT_EQ(length, 20u);
    return static_cast<char>(buffer_[0]);
  }

  CM_QZRingBuffer ring_{};
  uint8_t* buffer_ = nullptr;
  uint32_t capacity_ = 0;
};

}  // namespace

TEST_F(cm_rbufferTest, RingFilledToTheLastByteIsFullNotEmpty) {
  create(4 * kSlot);
  for (char tag : std::string("ABCD")) ASSERT_EQ(add(tag), CM_RESULT_OK);
  EXPECT_EQ(add('E'), CM_RESULT_BUFFER_FULL);
  std::string taken;
  for (char c = take(); c != '-'; c = take()) taken += c;
  EXPECT_EQ(taken, "ABCD");
}

TEST_F(cm_rbufferTest, RecordsKeepTheirOrderAcrossTheWrapAround) {
  // The slots end at byte 96, and the last 4 bytes are too short for another, so E has to go to
  // the start.
  create(4 * kSlot + 4);
  for (char tag : std::string("ABCD")) ASSERT_EQ(add(tag), CM_RESULT_OK);
  EXPECT_EQ(take(), 'A');
  // The space before the read position must exceed the slot.
  EXPECT_EQ(add('E'), CM_RESULT_BUFFER_FULL);
  EXPECT_EQ(take(), 'B');
  // With B gone 48 bytes are free at the start. E takes 24, and the 24 left before C equal a slot,
  // so F waits for C.
  ASSERT_EQ(add('E'), CM_RESULT_OK);
  EXPECT_EQ(add('F'), CM_RESULT_BUFFER_FULL);
  EXPECT_EQ(take(), 'C');
  ASSERT_EQ(add('F'), CM_RESULT_OK);
  std::string taken;
  for (char c = take(); c != '-'; c = take()) taken += c;
  EXPECT_EQ(taken, "DEF");
  // Empty again: both positions restart at the beginning.
  for (char tag : std::string("GHIJ")) ASSERT_EQ(add(tag), CM_RESULT_OK);
  EXPECT_EQ(take(), 'G');
}

TEST_F(cm_rbufferTest, OddRecordLengthsAreRoundedAndClearEmpties) {
  create(64);
  const char text[] = "abcde";
  ASSERT_EQ(cm_rbuffer_addData(&ring_, text, 5, nullptr, 0), CM_RESULT_OK);
  // Five bytes are rounded up to 8, and the record takes 4 more.
  EXPECT_EQ(ring_.writePosition, 4u + 8u);
  uint32_t length = 0;
  ASSERT_EQ(cm_rbuffer_getData(&ring_, &buffer_, &capacity_, &length), CM_RESULT_OK);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(std::memcmp(buffer_, "abcde", 5), 0);
  ASSERT_EQ(add('A'), CM_RESULT_OK);
  cm_rbuffer_clear(&ring_);
  EXPECT_EQ(take(), '-');
}

TEST_F(cm_rbufferTest, RecordLargerThanTheRingIsRefused) {
  create(64);
  std::vector<uint8_t> big(61, 1);
  EXPECT_EQ(cm_rbuffer_addData(&ring_, big.data(), uint32_t(big.size()), nullptr, 0), CM_RESULT_BUFFER_FULL);
  // 60 + 4 fills the 64 bytes exactly, while 61 would be rounded up to 64 and need 68.
  EXPECT_EQ(cm_rbuffer_addData(&ring_, big.data(), 60, nullptr, 0), CM_RESULT_OK);
  // The ring is full here, so this result shows that arguments are checked before space.
  EXPECT_EQ(cm_rbuffer_addData(&ring_, nullptr, 4, nullptr, 0), CM_RESULT_INVALID_ARGUMENT);
}
