/*
 * Covers the scheduler's two jobs: running functions posted from other threads, and firing timers.
 * The posting tests use the director's shared scheduler and call `mainLoop` themselves, since
 * posted functions run inside a frame. The timer tests make a scheduler of their own and call
 * `update` with fixed time steps, so no real time passes. A timer is identified by its target's
 * address and a name; the integers used as targets serve just as addresses.
 */
#include "platform/cocos/CCScheduler.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cocos/CCDirector.h"
#include "tests/support/TestSupport.h"

using cocos2d::Director;
using cocos2d::Scheduler;

namespace {

TEST(CCSchedulerTest, PostsFromEightThreadsRunOnTheMainThreadInOrderPerThread) {
  Director* director = Director::getInstance();
  Scheduler* scheduler = director->getScheduler();
  const pthread_t mainThread = pthread_self();
  constexpr int kThreads = 8, kPosts = 1000;
  // Needs no lock, because the posted functions are expected to run on the main thread, which is
  // also the one that reads the lists.
  std::vector<std::vector<int>> received(kThreads);
  std::atomic<int> offMainThread{0};
  std::atomic<int> done{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is copied because the loop changes it while the threads are running.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        Director::getInstance()->getScheduler()->performFunctionInCocosThread([&, t, i] {
          if (!pthread_equal(pthread_self(), mainThread)) ++offMainThread;
          received[t].push_back(i);
        });
      }
      // Counted after the thread's last post, so a full count means nothing more will be queued.
      ++done;
    });
  }
  // Every poll runs a frame, and that is what makes the posted functions run; waiting without
  // frames would never finish.
  auto allReceived = [&] {
    director->mainLoop(0.001f);
    size_t total = 0;
    for (const auto& list : received) total += list.size();
    return done == kThreads && total == size_t(kThreads) * kPosts;
  };
  EXPECT_TRUE(qztest::waitUntil(allReceived, std::chrono::seconds(20)));
  for (std::thread& poster : posters) poster.join();
  // One more frame would show a function that was run twice, as its list would then hold more than
  // 1000 entries.
  director->mainLoop(0.001f);
  EXPECT_EQ(offMainThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(received[t].size(), size_t(kPosts)) << t;
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
  }
  (void)scheduler;
}

TEST(CCSchedulerTest, APostedFunctionNeverRunsInTheFrameThatPostedIt) {
  Director* director = Director::getInstance();
  Scheduler* scheduler = director->getScheduler();
  // The frame running now, or the last one that ran between frames.
  int frame = 0;
  std::vector<std::pair<int, int>> postedAndRun;
  // Posts a function that records the frame it was posted in, copied at that moment, and the frame
  // it runs in, read later. It then posts again from inside the running function, the case where a
  // queue drained until empty would run everything in one frame.
  std::function<void(int)> chain = [&](int left) {
    int posted = frame;
    scheduler->performFunctionInCocosThread([&, posted, left] {
      postedAndRun.emplace_back(posted, frame);
      if (left > 0) chain(left - 1);
    });
  };
  // Makes four entries, for 3, 2, 1 and 0 left. The timer below fires once and adds the fifth.
  chain(3);
  // From a timer inside a frame too.
  scheduler->schedule([&](float) { chain(0); }, &postedAndRun, 0.0f, 0, 0.0f, false, "post");
  // Counts with the outer variable, so the functions see the number of the frame they run in.
  for (frame = 1; frame <= 8; ++frame) director->mainLoop(0.016f);
  ASSERT_EQ(postedAndRun.size(), 5u);
  for (const auto& entry : postedAndRun) EXPECT_GT(entry.second, entry.first);
}

TEST(CCSchedulerTest, APostedFunctionMayTakeALockItsPosterHolds) {
  Director* director = Director::getInstance();
  std::mutex posterLock;
  std::atomic<bool> ran{false};
  std::atomic<bool> posterDone{false};
  std::thread poster([&] {
    // Held through all 100 posts. If the scheduler kept its queue locked while running a function,
    // the main thread would wait here for the poster and the poster for the queue, and neither
    // could go on.
    std::lock_guard<std::mutex> guard(posterLock);
    for (int i = 0; i < 100; ++i) {
      director->getScheduler()->performFunctionInCocosThread([&] {
        std::lock_guard<std::mutex> inner(posterLock);
        ran = true;
      });
    }
    posterDone = true;
  });
  EXPECT_TRUE(qztest::waitUntil([&] {
    director->mainLoop(0.001f);
    return posterDone && ran;
  }));
  poster.join();
}

// The repeat number counts firings after the first, so 2 gives three. With a delay of 0.25 s and
// an interval of 0.5 s they fall in frames 1, 3 and 5. Steps of a quarter second are exact in
// binary, so no rounding can shift a firing to another frame.
TEST(CCSchedulerTest, TimersFollowIntervalRepeatAndDelay) {
  Scheduler scheduler;
  int key = 0;
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firingFrames;  // frames of 0.25 s, from 1
  } cases[] = {
      {"every frame", 0.0f, CC_REPEAT_FOREVER, 0.0f, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"every half second", 0.5f, CC_REPEAT_FOREVER, 0.0f, {2, 4, 6, 8}},
      {"once after a second", 0.0f, 0, 1.0f, {4}},
      {"delay then twice more", 0.5f, 2, 0.25f, {1, 3, 5}},
      {"once now", 0.0f, 0, 0.0f, {1}},
  };
  std::vector<std::vector<int>> fired(std::size(cases));
  int frame = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    scheduler.schedule([&, i](float) { fired[i].push_back(frame); }, &key, c.interval, c.repeat, c.delay, false,
                       c.name);
  }
  for (frame = 1; frame <= 8; ++frame) scheduler.update(0.25f);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fired[i], cases[i].firingFrames) << cases[i].name;
  // A timer that repeats forever stays registered, while one that has used up its firings is
  // removed without being asked.
  EXPECT_TRUE(scheduler.isScheduled("every frame", &key));
  EXPECT_FALSE(scheduler.isScheduled("once now", &key));
}

TEST(CCSchedulerTest, PausedTargetsWaitAndUnscheduledOnesStop) {
  Scheduler scheduler;
  int a = 0, b = 0, ticksA = 0, ticksB = 0;
  scheduler.schedule([&](float) { ++ticksA; }, &a, 0.0f, false, "a");
  // Scheduled already paused, so the first update passes it by.
  scheduler.schedule([&](float) { ++ticksB; }, &b, 0.0f, true, "b");
  scheduler.update(0.1f);
  EXPECT_EQ(ticksA, 1);
  EXPECT_EQ(ticksB, 0);
  EXPECT_TRUE(scheduler.isTargetPaused(&b));
  scheduler.resumeTarget(&b);
  scheduler.pauseTarget(&a);
  scheduler.update(0.1f);
  EXPECT_EQ(ticksA, 1);
  EXPECT_EQ(ticksB, 1);
  // After this `b` stays at 1, while `a`, resumed, goes on to 2.
  scheduler.unscheduleAllForTarget(&b);
  scheduler.resumeTarget(&a);
  scheduler.update(0.1f);
  EXPECT_EQ(ticksA, 2);
  EXPECT_EQ(ticksB, 1);
}

// Both timers are due in the same update and the first one scheduled runs first. It removes itself
// and the other while the scheduler is still going through its timers, so the second must be
// skipped in that very update. The second update shows that the first is gone too.
TEST(CCSchedulerTest, ACallbackMayUnscheduleItselfAndOthers) {
  Scheduler scheduler;
  int target = 0, first = 0, second = 0;
  scheduler.schedule(
      [&](float) {
        ++first;
        scheduler.unschedule("first", &target);
        scheduler.unschedule("second", &target);
      },
      &target, 0.0f, false, "first");
  scheduler.schedule([&](float) { ++second; }, &target, 0.0f, false, "second");
  scheduler.update(0.1f);
  scheduler.update(0.1f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

}  // namespace
