#include "client_common/cm_commutil.h"

#include <gtest/gtest.h>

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
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kIdsEach; ++i) drawn[t].push_back(cm_commutil_nextRequestId());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> distinct;
  for (const auto& ids : drawn) distinct.insert(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), size_t(kThreads * kIdsEach));
  EXPECT_EQ(*distinct.begin(), 1u);
  EXPECT_EQ(*distinct.rbegin(), uint32_t(kThreads * kIdsEach));
}
