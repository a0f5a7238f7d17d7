/*
 * Checks actions by running them on a node in a live scene and stepping the director by hand. The
 * fixture starts a scene and adds a fresh node for each test; a test then queues actions and calls
 * mainLoop with a chosen time step, so results depend on no real clock. Position, rotation and the
 * number of running actions show how far an action has come and whether it was dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cocos/CCCallFunc.h"
#include "platform/cocos/CCDelayTime.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCMoveTo.h"
#include "platform/cocos/CCNode.h"
#include "platform/cocos/CCRepeatForever.h"
#include "platform/cocos/CCRotateBy.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCSequence.h"
#include "tests/platform/cocos/RunningScene.h"

using namespace cocos2d;

namespace {

class CCActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    scene = qztest::startRunningScene();
    node = Node::create();
    scene->addChild(node);
  }
  Director* director = nullptr;
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(CCActionTest, MoveToIsHalfwayAtHalfTimeAndExactAtTheEnd) {
  node->setPosition(0.1f, 0.7f);
  node->runAction(MoveTo::create(0.2f, Vec2(100.3f, -20.9f)));
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  director->mainLoop(0.05f);
  director->mainLoop(0.05f);
  // Half of the 0.2 seconds has passed, so x is (0.1 + 100.3) / 2 = 50.2 and y is (0.7 - 20.9) / 2
  // = -10.1.
  EXPECT_NEAR(node->getPositionX(), 50.2f, 1e-3);
  EXPECT_NEAR(node->getPositionY(), -10.1f, 1e-3);
  director->mainLoop(0.05f);
  // The steps now add up to 0.22, past the duration, and the node must land on the target without
  // overshooting.
  director->mainLoop(0.07f);
  EXPECT_EQ(node->getPosition(), Vec2(100.3f, -20.9f));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(CCActionTest, RotateByNegativeTurnsAnticlockwiseForever) {
  node->runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
  std::vector<float> angles;
  for (int frame = 0; frame < 6; ++frame) {
    director->mainLoop(0.25f);
    angles.push_back(node->getRotation());
  }
  // Each quarter second turns -90 degrees, and the angle keeps growing past -360 instead of
  // wrapping.
  std::vector<float> expected = {-90, -180, -270, -360, -450, -540};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(angles[i], expected[i], 1e-3) << i;
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(CCActionTest, SequenceOfDelayAndCallCallsOnceOnTheFrameTheDelayEnds) {
  struct Case {
    float delay;
    float frame;
    // A delay of 0.5 in steps of 0.2 ends on frame 3, at 0.6; a zero delay still waits for frame
    // 1.
    int callingFrame;  // 1-based
  } cases[] = {{0.5f, 0.125f, 4}, {0.5f, 0.2f, 3}, {0.0f, 0.125f, 1}, {0.125f, 0.375f, 1}, {0.5f, 0.75f, 1}};
  for (const Case& c : cases) {
    int calls = 0, calledAt = 0, frame = 0;
    node->runAction(Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] {
                                       ++calls;
                                       calledAt = frame;
                                     }),
                                     nullptr));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    for (frame = 1; frame <= 8; ++frame) director->mainLoop(c.frame);
    EXPECT_EQ(calls, 1) << c.delay << "/" << c.frame;
    EXPECT_EQ(calledAt, c.callingFrame) << c.delay << "/" << c.frame;
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  }
}

TEST_F(CCActionTest, ACallbackThatRemovesItsNodeEndsTheSequenceSafely) {
  // Keeps the node alive for the checks below once its parent has let go of it.
  node->retain();
  int after = 0;
  node->runAction(Sequence::create(CallFunc::create([&] { node->removeFromParent(); }),
                                   CallFunc::create([&] { ++after; }), nullptr));
  director->mainLoop(0.1f);
  director->mainLoop(0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  node->release();
}

TEST_F(CCActionTest, StoppingByTagAndStoppingAll) {
  Action* move = node->runAction(MoveTo::create(1.0f, Vec2(10, 0)));
  move->setTag(5);
  node->runAction(RotateBy::create(1.0f, 90.0f));
  EXPECT_EQ(node->getActionByTag(5), move);
  node->stopActionByTag(5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0);
  // A further frame shows that the stopped rotation no longer acts.
  director->mainLoop(0.5f);
  EXPECT_EQ(node->getRotation(), 0.0f);
}

}  // namespace
