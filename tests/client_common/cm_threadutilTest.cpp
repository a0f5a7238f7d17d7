#include "client_common/cm_threadutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/TestSupport.h"

namespace {

struct Events {
  void* event = nullptr;
  void* second = nullptr;
  Events() {
    qzpi_create_event(&event, 1);
    qzpi_create_event(&second, 1);
  }
  ~Events() {
    qzpi_delete_event(event);
    qzpi_delete_event(second);
  }
};

std::atomic<int> g_runs{0};

unsigned countRun(void* argument) {
  g_runs += *static_cast<int*>(argument);
  return 0;
}

}  // namespace

TEST(cm_threadutilTest, WaitEventTable) {
  struct Case {
    const char* name;
    bool eventSet;
    bool secondSet;
    int32_t stop;
    bool withSecond;
    bool withStop;
    int timeoutMillis;
    int expected;
  } cases[] = {
      {"event came", true, false, 0, true, true, 10, 0},
      {"event came, second too", true, true, 0, true, true, 10, 1},
      {"event came, stop set", true, false, 1, true, true, 10, 1},
      {"event came, no second nor flag", true, false, 0, false, false, 10, 0},
      {"slice ends, second set", false, true, 0, true, true, 10, 1},
      {"slice ends, stop set", false, false, 255, false, true, 10, 1},
      {"no limit, event set", true, false, 0, false, false, -1, 0},
  };
  for (const Case& c : cases) {
    Events events;
    std::atomic<int32_t> stop{c.stop};
    if (c.eventSet) qzpi_set_event(events.event);
    if (c.secondSet) qzpi_set_event(events.second);
    EXPECT_EQ(cm_threadutil_waitEvent(events.event, c.withSecond ? events.second : nullptr,
                                      c.withStop ? &stop : nullptr, c.timeoutMillis),
              c.expected)
        << c.name;
  }
  EXPECT_EQ(cm_threadutil_waitEvent(nullptr, nullptr, nullptr, 10), -1);
}

TEST(cm_threadutilTest, WaitEventKeepsWaitingSlicesUntilTheEventComes) {
  Events events;
  std::atomic<int32_t> stop{0};
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    qzpi_set_event(events.event);
  });
  EXPECT_EQ(cm_threadutil_waitEvent(events.event, events.second, &stop, 5), 0);
  setter.join();
}

TEST(cm_threadutilTest, WaitEventWithoutLimitEndsWhenTheEventIsSet) {
  Events events;
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    qzpi_set_event(events.event);
  });
  EXPECT_EQ(cm_threadutil_waitEvent(events.event, nullptr, nullptr, -1), 0);
  setter.join();
}

TEST(cm_threadutilTest, WaitEventEndsOnTheStopFlagSetMeanwhile) {
  Events events;
  std::atomic<int32_t> stop{0};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop = 255;
  });
  EXPECT_EQ(cm_threadutil_waitEvent(events.event, nullptr, &stop, 5), 1);
  stopper.join();
}

TEST(cm_threadutilTest, CreateThreadMakesManualResetEventsAndRunsTheRoutine) {
  static int increment = 1;
  void* first = nullptr;
  void* third = nullptr;
  void* thread = cm_threadutil_createThread(countRun, &increment, &first, nullptr, &third, nullptr, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(qztest::waitUntil([] { return g_runs.load() == 1; }));
  qzpi_set_event(first);
  EXPECT_EQ(qzpi_wait_event(first, 0), 0);
  EXPECT_EQ(qzpi_wait_event(first, 0), 0) << "manual reset: stays set";
  EXPECT_EQ(qzpi_wait_event(third, 0), 1);
  qzpi_delete_event(first);
  qzpi_delete_event(third);
  qzpi_delete_thread(thread);
}

TEST(cm_threadutilTest, CreateThreadFailureDeletesTheEventsAlreadyMade) {
  void* first = reinterpret_cast<void*>(0x1);
  void* second = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(cm_threadutil_createThread(nullptr, nullptr, &first, &second, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

// What a started thread and the thread it starts in turn see of their session.
struct Lineage {
  std::atomic<int32_t> stop{0};
  std::atomic<uint32_t> parentSession{99};
  std::atomic<bool> parentHasStop{false};
  std::atomic<uint32_t> childSession{99};
  std::atomic<bool> childHasStop{true};
  std::atomic<bool> childDone{false};

  static unsigned child(void* argument) {
    auto* lineage = static_cast<Lineage*>(argument);
    lineage->childSession.store(cm_threadutil_threadSession());
    lineage->childHasStop.store(cm_threadutil_threadStopFlag() != nullptr);
    lineage->childDone.store(true);
    return 0;
  }
  static unsigned parent(void* argument) {
    auto* lineage = static_cast<Lineage*>(argument);
    lineage->parentSession.store(cm_threadutil_threadSession());
    lineage->parentHasStop.store(cm_threadutil_threadStopFlag() == &lineage->stop);
    void* thread = cm_threadutil_createThread(child, lineage, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (thread) qzpi_delete_thread(thread);
    return 0;
  }
};

TEST(cm_threadutilTest, AStartedThreadWorksForItsSessionAndPassesItOn) {
  EXPECT_EQ(cm_threadutil_threadSession(), 0u);
  EXPECT_EQ(cm_threadutil_threadStopFlag(), nullptr);
  Lineage lineage;
  void* thread = cm_threadutil_startThread(Lineage::parent, &lineage, 7, &lineage.stop);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(qztest::waitUntil([&] { return lineage.childDone.load(); }));
  qzpi_delete_thread(thread);
  EXPECT_EQ(lineage.parentSession.load(), 7u);
  EXPECT_TRUE(lineage.parentHasStop.load());
  EXPECT_EQ(lineage.childSession.load(), 7u);
  EXPECT_FALSE(lineage.childHasStop.load()) << "the stop flag is the started thread's own";
  EXPECT_EQ(cm_threadutil_startThread(nullptr, nullptr, 1, nullptr), nullptr);
}

struct Ending {
  Events events;
  std::atomic<bool> exited{false};
  std::atomic<bool> release{false};

  static unsigned run(void* argument) {
    auto* ending = static_cast<Ending*>(argument);
    while (!ending->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cm_threadutil_finish(ending->events.event, &ending->exited);
    return 0;
  }
};

TEST(cm_threadutilTest, TheShutdownHandshakeWaitsForTheLastTouchWithinItsBound) {
  Ending ending;
  void* thread = cm_threadutil_startThread(Ending::run, &ending, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(cm_threadutil_awaitFinish(ending.events.event, &ending.exited, 20)) << "still running";
  ending.release.store(true);
  EXPECT_TRUE(cm_threadutil_awaitFinish(ending.events.event, &ending.exited, -1));
  EXPECT_TRUE(ending.exited.load());
  qzpi_delete_thread(thread);
}
