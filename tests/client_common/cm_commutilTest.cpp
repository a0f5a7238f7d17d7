/*
 * Checks the request id counter and the assembly of QZTP payloads and response headers from pieces
 * of any size. Two builders make byte strings with a chosen declared length, feed passes them
 * piece by piece to one CM_QZTPAssembly, and runAssemblyCases compares the last result and the
 * consumed total with a table row. The two id tests both expect the counter to start at 1 and
 * neither resets it, so each needs a process in which no id has been drawn yet.
 */
#include "client_common/cm_commutil.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <thread>
#include <vector>

TEST(cm_commutilTest, FirstRequestIdIsOneAndIdsCountUp) {
  EXPECT_EQ(cm_commutil_nextRequestId(), 1u);
  EXPECT_EQ(cm_commutil_nextRequestId(), 2u);
  EXPECT_EQ(cm_commutil_nextRequestId(), 3u);
}

TEST(cm_commutilTest, ConcurrentCallersNeverShareAnId) {
  constexpr int kThreads = 4;
  constexpr int kIdsEach = 1000;
  std::vector<std::vector<uint32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread appends only to its own inner vector, and the outer one has its full size before
    // the first thread starts, so no lock is needed. The index is captured by value because the
    // loop goes on changing it.
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kIdsEach; ++i) drawn[t].push_back(cm_commutil_nextRequestId());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> distinct;
  for (const auto& ids : drawn) distinct.insert(ids.begin(), ids.end());
  // A repeated id would leave fewer than 4000 distinct values, and a skipped one would push the
  // largest above 4000.
  EXPECT_EQ(distinct.size(), size_t(kThreads * kIdsEach));
  EXPECT_EQ(*distinct.begin(), 1u);
  EXPECT_EQ(*distinct.rbegin(), uint32_t(kThreads * kIdsEach));
}

namespace {

using Bytes = std::vector<uint8_t>;

// The head is a big-endian type and length, 6 bytes in all, so size must be at least 6. Declared
// and real length are independent: type 0x0101 with declared 40 begins 01 01 00 00 00 28 whatever
// the size.
Bytes payloadOf(uint16_t type, uint32_t declared, size_t size) {
  Bytes out(size, 0xAB);
  out[0] = static_cast<uint8_t>(type >> 8);
  out[1] = static_cast<uint8_t>(type);
  for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<uint8_t>(declared >> (24 - 8 * i));
  return out;
}

// Needs a size of at least 8: four magic bytes, then the declared length in big-endian order.
Bytes headerOf(const char* magic, uint32_t declared, size_t size) {
  Bytes out(size, 0);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(magic[i]);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(declared >> (24 - 8 * i));
  return out;
}

// Feeds `bytes` in pieces of `piece` bytes: the results of the calls, and the bytes consumed.
std::vector<int> feed(CM_QZTPAssembly* assembly, const Bytes& bytes, size_t piece, bool header, uint32_t* consumedAll) {
  std::vector<int> results;
  *consumedAll = 0;
  // The step is the piece size and not the consumed count, so an incomplete call is expected to
  // take its whole piece. Forty bytes in pieces of 14 go in as 14, 14 and 12.
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const uint32_t size = static_cast<uint32_t>(std::min(piece, bytes.size() - at));
    uint32_t consumed = 0;
    const int result = header ? cm_commutil_assembleHeader(assembly, bytes.data() + at, size, &consumed)
                              : cm_commutil_assemblePayload(assembly, bytes.data() + at, size, &consumed);
    *consumedAll += consumed;
    results.push_back(result);
    if (result != CM_COMMUTIL_INCOMPLETE) break;
  }
  return results;
}

struct AssemblyCase {
  const char* name;
  Bytes bytes;
  size_t piece;
  int last;
  uint32_t consumed;
};

// Runs each case on a fresh assembly of `size` bytes growing to `limit`.
void runAssemblyCases(const std::vector<AssemblyCase>& cases, bool header, uint32_t size, uint32_t limit) {
  for (const AssemblyCase& c : cases) {
    SCOPED_TRACE(c.name);
    CM_QZTPAssembly assembly;
    ASSERT_EQ(cm_commutil_initAssembly(&assembly, size, limit), 0);
    uint32_t consumed = 0;
    EXPECT_EQ(feed(&assembly, c.bytes, c.piece, header, &consumed).back(), c.last);
    EXPECT_EQ(consumed, c.consumed);
    // Only a complete message has its bytes compared; after a refusal the buffer's content is left
    // open.
    if (c.last == CM_COMMUTIL_COMPLETE) {
      EXPECT_EQ(assembly.collected, c.consumed);
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.begin() + c.consumed, assembly.buffer));
    }
    EXPECT_LE(assembly.size, limit);
    cm_commutil_freeAssembly(&assembly);
  }
}

}  // namespace

TEST(cm_commutilAssemblyTest, PayloadsCompleteAtTheirDeclaredLength) {
  // The declared length includes the 6-byte head. With 20 declared and 50 fed, 20 are consumed and
  // the other 30 stay with the caller. A declared 3 still consumes 6, since the head must be read
  // to learn the length.
  runAssemblyCases(
      {
          {"whole in one piece", payloadOf(0x0101, 40, 40), 40, CM_COMMUTIL_COMPLETE, 40},
          {"split in three", payloadOf(0x0101, 40, 40), 14, CM_COMMUTIL_COMPLETE, 40},
          {"one byte at a time", payloadOf(0x0902, 30, 30), 1, CM_COMMUTIL_COMPLETE, 30},
          {"followed by the next", payloadOf(0x0101, 20, 50), 50, CM_COMMUTIL_COMPLETE, 20},
          {"grows past the start size", payloadOf(0x0101, 5000, 5000), 700, CM_COMMUTIL_COMPLETE, 5000},
          {"length 3 completes after the head", payloadOf(0x0101, 3, 10), 10, CM_COMMUTIL_COMPLETE, 6},
          {"length 0 is refused", payloadOf(0x0101, 0, 10), 10, -1007, 6},
          {"above the limit is refused", payloadOf(0x0101, 0xFFFFFFF0u, 10), 10, -1007, 6},
          {"not complete yet", payloadOf(0x0101, 40, 39), 39, CM_COMMUTIL_INCOMPLETE, 39},
      },
      false, 1024, 64 * 1024);
}

TEST(cm_commutilAssemblyTest, ResponseHeadersNeedTheMagicAndFitTheBuffer) {
  // Start size and limit are both 1024, so a declared 4096 is refused as soon as the first 8 bytes
  // reveal it.
  runAssemblyCases(
      {
          {"eight bytes", headerOf("QZTP", 8, 8), 8, CM_COMMUTIL_COMPLETE, 8},
          {"split QZ then TP", headerOf("QZTP", 8, 8), 2, CM_COMMUTIL_COMPLETE, 8},
          {"longer header", headerOf("QZTP", 20, 30), 7, CM_COMMUTIL_COMPLETE, 20},
          {"declared below 8", headerOf("QZTP", 3, 12), 12, CM_COMMUTIL_COMPLETE, 8},
          {"bad magic", headerOf("QZTX", 8, 8), 8, -1008, 8},
          {"longer than the buffer", headerOf("QZTP", 4096, 16), 16, -1008, 8},
      },
      true, 1024, 1024);
}
