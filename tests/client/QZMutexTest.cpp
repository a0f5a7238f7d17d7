/*
 * Checks that the mutex can be locked again by the thread that holds it and that it keeps other
 * threads out.
 */
#include "client/QZMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

TEST(QZMutexTest, IsReentrantForItsHolder) {
  qz::QZMutex mutex;
  mutex.lock();
  mutex.lock();
  mutex.unlock();
  mutex.unlock();

  // A second thread can get the mutex only if two unlocks fully undid the two locks.
  std::atomic<bool> taken{false};
  std::thread other([&] {
    std::lock_guard<qz::QZMutex> guard(mutex);
    taken = true;
  });
  other.join();
  EXPECT_TRUE(taken);
}

TEST(QZMutexTest, ExcludesOtherThreads) {
  qz::QZMutex mutex;
  // A plain long on purpose: without exclusion, increments of the two threads could get lost and
  // the sum would miss 200000.
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 100000; ++i) {
      std::lock_guard<qz::QZMutex> guard(mutex);
      ++counter;
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 200000);
}
