/*
 * Checks an event object that one thread sets and others wait on, in both its auto-reset and
 * manual-reset forms. The first constructor argument picks the form and the 0 after it starts the
 * event unset. Two tests wait on a second thread; the others set and wait on the same thread, so
 * only the timed waits depend on the clock.
 */
#include "client/QZEventWaitHandle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kManual = 1;
constexpr int kAuto = 0;

long long millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(QZEventWaitHandleTest, AutoResetEventSetBeforeTheWaitReturnsOnceThenClears) {
  qz::QZEventWaitHandle event(kAuto, 0);
  EXPECT_EQ(event.set(), 0);
  EXPECT_EQ(event.wait(1000), qz::QZEventWaitHandle::kWaitSignalled);
  // The wait above used up the set, so this one has to run out its 10 ms.
  EXPECT_EQ(event.wait(10), qz::QZEventWaitHandle::kWaitTimedOut);
}

TEST(QZEventWaitHandleTest, ManualResetEventStaysSetUntilReset) {
  qz::QZEventWaitHandle event(kManual, 0, "named");
  event.set();
  EXPECT_EQ(event.wait(0), qz::QZEventWaitHandle::kWaitSignalled);
  EXPECT_EQ(event.wait(0), qz::QZEventWaitHandle::kWaitSignalled);
  event.reset();
  EXPECT_EQ(event.wait(0), qz::QZEventWaitHandle::kWaitTimedOut);
}

TEST(QZEventWaitHandleTest, NeverSetEventTimesOutAfterAboutItsTimeOut) {
  qz::QZEventWaitHandle event(kAuto, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event.wait(50), qz::QZEventWaitHandle::kWaitTimedOut);
  // The start is taken before the wait, so scheduling delay can only make the measured time
  // longer.
  EXPECT_GE(millisSince(start), 50);
}

TEST(QZEventWaitHandleTest, NegativeTimeOutWaitsUntilSetFromAnotherThread) {
  qz::QZEventWaitHandle event(kAuto, 0);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    event.set();
  });
  // A set that comes before this wait begins is kept, so the result does not depend on the 30 ms
  // sleep.
  EXPECT_EQ(event.wait(-1), qz::QZEventWaitHandle::kWaitSignalled);
  setter.join();
}

TEST(QZEventWaitHandleTest, AutoResetEventWakesOneWaiterPerSet) {
  qz::QZEventWaitHandle event(kAuto, 0);
  std::atomic<int> woken{0};
  std::thread first([&] { woken += event.wait(2000) == 0; });
  // The two limits differ, but either thread may get the single set; the other one times out and
  // adds 0.
  std::thread second([&] { woken += event.wait(300) == 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  event.set();
  first.join();
  second.join();
  EXPECT_EQ(woken, 1);
}
