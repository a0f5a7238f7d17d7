/*
 * Feeds clock times in microseconds to the pacer and checks when a step is due. The rate must hold
 * even where ticks do not divide the interval: at 6944 per tick, counting from each actual step
 * would give one every 20832, about 48 a second instead of 60.
 */
#include "platform/cocos/CCFramePacer.h"

#include <gtest/gtest.h>

using cocos2d::FramePacer;

TEST(CCFramePacerTest, StepsFollowTheIntervalWhateverTheClockRate) {
  const int64_t interval = 16667;  // 1/60 s
  struct Case {
    const char* clock;
    int64_t tickMicros;
    int expectedSteps;  // in one second
  } cases[] = {
      {"60 Hz", 16667, 60}, {"144 Hz", 6944, 60}, {"240 Hz", 4167, 60}, {"30 Hz", 33333, 30}, {"59.9 Hz", 16694, 60},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    int steps = 0;
    for (int64_t t = 1000000; t < 2000000 - 1; t += c.tickMicros) steps += pacer.isStepDue(t, interval) ? 1 : 0;
    EXPECT_NEAR(steps, c.expectedSteps, 1) << c.clock;
  }
}

TEST(CCFramePacerTest, ALateTickStepsAtOnceAndCountsOnFromThere) {
  FramePacer pacer;
  const int64_t interval = 16667;
  EXPECT_TRUE(pacer.isStepDue(0, interval));
  EXPECT_FALSE(pacer.isStepDue(8000, interval));
  EXPECT_TRUE(pacer.isStepDue(500000, interval));
  EXPECT_FALSE(pacer.isStepDue(510000, interval));
  // Due at 500000 + 16667; the steps missed before the late tick are not made up.
  EXPECT_TRUE(pacer.isStepDue(516667, interval));
}
