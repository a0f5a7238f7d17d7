/*
 * Runs slides between two plainly coloured scenes in a real window and checks that the drawn frame
 * agrees with the scene positions. The main loop turns until a slide is well under way, the
 * director is paused, and the colours on both sides of the moving edge are probed. The slide is
 * then resumed and must leave the incoming scene over the full width. The second case starts from
 * the scene the first one left running, so the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

Scene* filledScene(const Color4B& colour) {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(colour));
  return scene;
}

}  // namespace

TEST(CCTransitionDrawTest, BothScenesAreDrawnWhereTheSlideHasMovedThem) {
  const Color4B blue(0, 0, 255, 255), red(255, 0, 0, 255);
  struct Case {
    bool fromRight;
  } cases[] = {{true}, {false}};
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Director* director = Director::getInstance();
  director->runWithScene(filledScene(blue));
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromRight ? "from the right" : "from the left");
    Scene* outgoing = director->getRunningScene();
    // Blue is running at first and red slides in; the second case then brings blue back over red,
    // so the two scenes always differ in colour.
    Scene* incoming = filledScene(c.fromRight ? red : blue);
    const Color4B inColour = c.fromRight ? red : blue, outColour = c.fromRight ? blue : red;
    // The test keeps using this pointer over many frames, so it holds a reference of its own until
    // the end of the case.
    incoming->retain();
    director->replaceScene(c.fromRight ? static_cast<Scene*>(TransitionSlideInR::create(3.0f, incoming))
                                       : TransitionSlideInL::create(3.0f, incoming));
    // The first condition is needed because the incoming scene still stands at x 0 before the
    // transition takes over, which would satisfy the second at once. Below 300 means at least 100
    // of the 400 pixels are in view.
    ASSERT_TRUE(qztest::runMainLoopUntil(
        [&] { return director->getRunningScene() != outgoing && std::fabs(incoming->getPositionX()) < 300.0f; }));
    // Held half-way: frames still draw, the slide does not move on.
    director->pause();
    auto frame = qztest::captureFrame(view);
    ASSERT_TRUE(frame.has_value());
    // From the right the edge is the incoming scene's left side: x 250 gives 250. From the left it
    // is its right side: x -250 gives 150.
    auto edge = static_cast<int>(std::lround(c.fromRight ? incoming->getPositionX() : incoming->getPositionX() + 400));
    EXPECT_NEAR(outgoing->getPositionX(), incoming->getPositionX() + (c.fromRight ? -400.0f : 400.0f), 0.01f);
    // Keeps the probes 3 pixels either side of the edge inside the frame and inside the expected
    // scene.
    ASSERT_GT(edge, 8);
    ASSERT_LT(edge, 392);
    const Color4B leftOfEdge = c.fromRight ? outColour : inColour, rightOfEdge = c.fromRight ? inColour : outColour;
    qztest::expectPixels(*frame, {{edge - 3, 150, leftOfEdge}, {edge + 3, 150, rightOfEdge}});
    director->resume();
    ASSERT_TRUE(qztest::runMainLoopUntil([&] { return director->getRunningScene() == incoming; }));
    frame = qztest::captureFrame(view);
    ASSERT_TRUE(frame.has_value());
    // The outermost columns show that no strip of the outgoing scene is left.
    qztest::expectPixels(*frame, {{0, 150, inColour}, {399, 150, inColour}});
    incoming->release();
  }
}
