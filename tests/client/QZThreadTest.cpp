/*
 * Checks the thread wrapper: passing the argument, priorities, destruction while running and the
 * refusal of a second start. The tests run one routine that reports through a shared probe and
 * then blocks until it is released. They wait for the started event before reading what the
 * routine stored, and set release to let it end.
 */
#include "client/QZThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "client/QZEventWaitHandle.h"
#include "platform/os/OsThread.h"

namespace {

// The events are manual-reset and start unset, so a set is still seen by a wait that begins later.
// They need an explicit reset before they can be used for a second run.
struct Probe {
  qz::QZEventWaitHandle started{1, 0};
  qz::QZEventWaitHandle release{1, 0};
  qz::QZEventWaitHandle finished{1, 0};
  std::atomic<void*> argument{nullptr};
  std::atomic<int> nice{0};
};

// Global, because the routine's argument is itself under test and cannot carry the probe.
Probe* gProbe = nullptr;

unsigned recordAndWait(void* argument) {
  // The argument and the nice value are stored before started is set, so a test that has waited
  // for started can read both.
  gProbe->argument = argument;
  // On Linux the nice value belongs to a thread, so the thread id reads the value of this thread
  // alone.
  gProbe->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(qzos::currentThreadId()));
  gProbe->started.set();
  gProbe->release.wait(-1);
  gProbe->finished.set();
  return 0;
}

}  // namespace

// The probe outlives every thread a test starts: it is reachable for the rest of the process.
class QZThreadTest : public ::testing::Test {
 protected:
  // gProbe is assigned within the initializer, so the routine and probe_ use the same new probe.
  QZThreadTest() : probe_(*(gProbe = new Probe())) {}
  // Lets a routine that is still blocked come to its end, also after a failed ASSERT.
  void TearDown() override { probe_.release.set(); }
  Probe& probe_;
};

TEST_F(QZThreadTest, RoutineWithArgumentReceivesTheArgument) {
  QZThread thread(&recordAndWait);
  int value = 0;
  thread.start(&value);
  ASSERT_TRUE(thread.hasHandle());
  ASSERT_EQ(probe_.started.wait(5000), 0);
  EXPECT_EQ(probe_.argument.load(), &value);
}

TEST_F(QZThreadTest, RoutineWithoutArgumentReceivesNull) {
  QZThread thread;
  thread.setRoutineWithoutArgument(&recordAndWait);
  int value = 0;
  // Preset to something other than null, so the null read below must come from the routine.
  probe_.argument = &value;
  thread.start(&value);
  ASSERT_EQ(probe_.started.wait(5000), 0);
  EXPECT_EQ(probe_.argument.load(), nullptr);
}

TEST_F(QZThreadTest, PriorityOutsideTheRangeBecomesNormal) {
  struct Case {
    int given;
    int stored;
  };
  // The range is -2 to 2: 5 and -3 fall outside and become 0, the two ends are kept.
  for (const Case c : {Case{5, 0}, Case{-3, 0}, Case{-2, -2}, Case{2, 2}, Case{0, 0}}) {
    QZThread thread(&recordAndWait, 0);
    thread.setPriority(c.given);
    // Started is still set from the round before and would satisfy the wait below at once. Release
    // is set ahead, so the routine does not block.
    probe_.started.reset();
    probe_.release.set();
    thread.start(nullptr);
    EXPECT_EQ(thread.getPriority(), c.stored) << c.given;
    ASSERT_EQ(probe_.started.wait(5000), 0);
  }
}

TEST_F(QZThreadTest, LowestPriorityIsAppliedToTheThread) {
  QZThread thread(&recordAndWait);
  thread.setPriority(QZThread::kPriorityLowest);
  thread.start(nullptr);
  ASSERT_EQ(probe_.started.wait(5000), 0);
  // A larger nice value means a lower priority.
  EXPECT_GT(probe_.nice.load(), 0);
}

TEST_F(QZThreadTest, DestroyingARunningThreadNeitherBlocksNorStopsIt) {
  auto thread = std::make_unique<QZThread>(&recordAndWait);
  thread->start(nullptr);
  ASSERT_EQ(probe_.started.wait(5000), 0);

  const auto before = std::chrono::steady_clock::now();
  // Destroys the wrapper while its routine is still blocked on release; a destructor that joined
  // would hang here.
  thread.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));

  // 1 is a timeout: the routine has not finished, so the destructor did not wait for it.
  EXPECT_EQ(probe_.finished.wait(0), 1);
  probe_.release.set();
  EXPECT_EQ(probe_.finished.wait(5000), 0);
}

TEST_F(QZThreadTest, SecondStartIsRefused) {
  QZThread thread(&recordAndWait);
  probe_.release.set();
  thread.start(nullptr);
  ASSERT_EQ(probe_.finished.wait(5000), 0);
  // The first run is over, so from here on only a second run could set started again.
  probe_.started.reset();
  thread.start(nullptr);
  EXPECT_EQ(probe_.started.wait(100), 1);
}
