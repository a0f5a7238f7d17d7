/*
 * Checks the node tree: coordinate conversion through nested transforms, child order and lookup,
 * reference counting, and when actions and timers run. The geometry tests need nothing but nodes.
 * The lifetime and timing tests step the shared director by hand with `mainLoop`, which advances
 * time by the given amount and then drains the autorelease pool. Nodes that must outlast such a
 * frame without a parent are therefore retained and later released.
 */
#include "platform/cocos/CCNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cocos/CCAutoreleasePool.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramState.h"
#include "platform/cocos/CCMoveTo.h"
#include "platform/cocos/CCScene.h"
#include "tests/platform/cocos/RunningScene.h"

using cocos2d::Director;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

// Counts its own destruction, so tests can see when the pool or a parent frees it.
class CountedNode : public Node {
 public:
  // The creation reference passes to the autorelease pool, so unless a parent or a retain holds
  // the node it is destroyed when the pool drains. The counter must outlive the node, because the
  // destructor writes to it.
  static CountedNode* create(int* destroyed) {
    CountedNode* node = new CountedNode(destroyed);
    node->init();
    node->autorelease();
    return node;
  }
  ~CountedNode() override { ++*_destroyed; }

 private:
  explicit CountedNode(int* destroyed) : _destroyed(destroyed) {}
  int* _destroyed;
};

struct Placement {
  Vec2 position;
  Vec2 anchor;
  Size size;
  float scaleX, scaleY;
  float rotation;
};

Node* placedNode(const Placement& p) {
  Node* node = Node::create();
  node->setContentSize(p.size);
  node->setAnchorPoint(p.anchor);
  node->setPosition(p.position);
  node->setScale(p.scaleX, p.scaleY);
  node->setRotation(p.rotation);
  return node;
}

// Compares with a tolerance because rotations go through floating-point sines and cosines, which
// rarely give whole numbers.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// The scale case runs from the inside out: inner point (4, 1) scaled by (0.5, 2) and moved by (1,
// 1) is (3, 3), and the outer scale (2, 3) makes it (6, 9). In the clockwise case the inner origin
// lies at (20, 10), which is (10, 0) from the outer anchor; a quarter turn clockwise makes that
// (0, -10), so it lands at (50, 40).
TEST(CCNodeTest, NestedTransformsConvertWorldToNodeAndBack) {
  struct Case {
    const char* what;
    Placement outer, inner;
    Vec2 innerPoint;
    Vec2 world;
  } cases[] = {
      {"plain offsets", {{10, 20}, {0, 0}, {100, 100}, 1, 1, 0}, {{5, 5}, {0, 0}, {10, 10}, 1, 1, 0}, {1, 2}, {16, 27}},
      {"anchors in the middle",
       {{100, 100}, {0.5f, 0.5f}, {200, 100}, 1, 1, 0},
       {{0, 0}, {0.5f, 0.5f}, {20, 20}, 1, 1, 0},
       {10, 10},
       {0, 50}},
      {"scales multiply", {{0, 0}, {0, 0}, {10, 10}, 2, 3, 0}, {{1, 1}, {0, 0}, {10, 10}, 0.5f, 2, 0}, {4, 1}, {6, 9}},
      {"rotation is clockwise about the anchor",
       {{50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90},
       {{20, 10}, {0, 0}, {1, 1}, 1, 1, 0},
       {0, 0},
       {50, 40}},
      {"top-left anchor with scale and rotation",
       {{0, 100}, {0, 1}, {40, 20}, 2, 2, 0},
       {{40, 20}, {0.5f, 0.5f}, {10, 10}, 1, 1, 180},
       {0, 0},
       {90, 110}},
  };
  for (const Case& c : cases) {
    Node* outer = placedNode(c.outer);
    Node* inner = placedNode(c.inner);
    outer->addChild(inner);
    expectNear(inner->convertToWorldSpace(c.innerPoint), c.world, c.what);
    expectNear(inner->convertToNodeSpace(c.world), c.innerPoint, c.what);
    // The round trip uses a point outside the node, since conversion is not limited to its bounds.
    expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(Vec2(3, -7))), Vec2(3, -7), c.what);
  }
}

TEST(CCNodeTest, BoundingBoxIsInTheParentsSpace) {
  // The scaled node is 80 x 20 and the quarter turn makes it 20 x 80. Centred on (100, 50), its
  // box therefore starts at (90, 10).
  Node* node = placedNode({{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 1, 90});
  cocos2d::Rect box = node->getBoundingBox();
  EXPECT_NEAR(box.origin.x, 90, 1e-3);
  EXPECT_NEAR(box.origin.y, 10, 1e-3);
  EXPECT_NEAR(box.size.width, 20, 1e-3);
  EXPECT_NEAR(box.size.height, 80, 1e-3);
}

TEST(CCNodeTest, ChildrenSortByZOrderThenByOrderOfAdding) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  parent->addChild(a, 1, 10);
  parent->addChild(b, 0, 11);
  parent->addChild(c, 1, "c");
  parent->addChild(d, -1);
  // Sorting is asked for here, before the list is read. `a` and `c` share z-order 1, so they must
  // keep the order in which they were added.
  parent->sortAllChildren();
  std::vector<Node*> order(parent->getChildren().begin(), parent->getChildren().end());
  EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
  EXPECT_EQ(parent->getChildByTag(11), b);
  EXPECT_EQ(parent->getChildByName("c"), c);
  EXPECT_EQ(parent->getChildByTag(99), nullptr);
  EXPECT_EQ(a->getParent(), parent);
}

TEST(CCNodeTest, AnUnparentedAutoreleasedNodeIsFreedAtTheEndOfTheFrame) {
  Director* director = Director::getInstance();
  int destroyed = 0;
  // Nothing keeps the result, so the pool is this node's sole owner.
  CountedNode::create(&destroyed);
  Node* kept = Node::create();
  kept->addChild(CountedNode::create(&destroyed));
  // Lets the parent, and through it the second counted node, survive the pool drain.
  kept->retain();
  EXPECT_EQ(destroyed, 0);
  // Frees the unparented node alone, giving a count of 1.
  director->mainLoop(0.016f);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(cocos2d::AutoreleasePool::getInstance()->size(), 0u);
  // The pool is empty by now, so the parent held the last reference and the child dies at once,
  // not at the next frame.
  kept->removeAllChildren();
  EXPECT_EQ(destroyed, 2);
  kept->release();
}

TEST(CCNodeTest, ActionsAndSchedulesOfANodeNotYetRunningWaitUntilItEnters) {
  Director* director = Director::getInstance();
  cocos2d::Scene* scene = qztest::startRunningScene();

  Node* node = Node::create();
  // The node has no parent during the first frame and would be freed at its end without this.
  node->retain();
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, "tick");
  node->runAction(cocos2d::MoveTo::create(1.0f, Vec2(100, 0)));
  director->mainLoop(0.5f);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(node->getPosition(), Vec2::ZERO);

  scene->addChild(node);
  // Time spent waiting does not count: half of the one-second move is done, so x is 50. Had the
  // first half second counted, it would be 100.
  director->mainLoop(0.5f);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(node->getPosition(), Vec2(50, 0));
  node->release();
}

TEST(CCNodeTest, RemovalWithCleanupStopsActionsAndSchedules) {
  Director* director = Director::getInstance();
  cocos2d::Scene* scene = qztest::startRunningScene();

  struct Case {
    bool cleanup;
    bool byTag;
  } cases[] = {{true, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    Node* node = Node::create();
    // Keeps the node readable after the scene has dropped it.
    node->retain();
    scene->addChild(node, 0, 7);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(cocos2d::MoveTo::create(1.0f, Vec2(100, 0)));
    director->mainLoop(0.1f);
    ASSERT_EQ(ticks, 1);
    if (c.byTag) {
      scene->removeChildByTag(7, c.cleanup);
    } else {
      node->removeFromParentAndCleanup(c.cleanup);
    }
    EXPECT_FALSE(node->isRunning());
    // Without cleanup the action and the timer stay registered but are held back, so the tick
    // count below stays at 1 in either case.
    EXPECT_EQ(node->getNumberOfRunningActions(), c.cleanup ? 0 : 1);
    EXPECT_EQ(node->isScheduled("tick"), !c.cleanup);
    director->mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    node->release();
  }
}

TEST(CCNodeTest, ProgramStateSlotsHoldAReference) {
  auto* program = new cocos2d::GLProgram();
  cocos2d::GLProgramState* state = cocos2d::GLProgramState::create(program);
  state->retain();
  // From here the state is what keeps the program alive.
  program->release();
  Node* node = Node::create();
  node->setGLProgramState(state);
  EXPECT_EQ(node->getGLProgramState(), state);
  EXPECT_EQ(node->getGLProgram(), program);
  // The three references are the pool's, the one retained above and the node's slot. No frame runs
  // in between, so the pool's share still counts, and clearing the slot leaves two.
  EXPECT_EQ(state->getReferenceCount(), 3u);
  node->setGLProgramState(nullptr);
  EXPECT_EQ(state->getReferenceCount(), 2u);
  EXPECT_EQ(node->getGLProgram(), nullptr);
  state->release();
}

}  // namespace
