// Sliding panels: one move at a time, ending at the panel's shown or hidden position.
#include "Classes/View/QZUIMenuLayer.h"

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"

namespace qz_client_ui {
namespace {

class TestPanel : public QZUIMenuLayer {
 public:
  // Two-step creation: a failed initWithParam gives up the only reference and returns null, a good
  // panel is autoreleased, so it has to be added to a parent before the pool is next emptied.
  static TestPanel* create(int tag, cocos2d::Node* parent) {
    auto* panel = new TestPanel();
    if (!panel->initWithParam(tag, parent)) {
      panel->release();
      return nullptr;
    }
    panel->autorelease();
    return panel;
  }

 private:
  TestPanel() : QZUIMenuLayer(nullptr) {}
};

// The top panel (58): 180 high, shown at the frame's top, hidden above it; 0.2 s a slide.
const cocos2d::Vec2 kShown(0, 1536 - 180);
// With its lower edge at 1536 nothing of the panel is inside the frame. The unqualified names are
// positions, QZUIMenuLayer::kShown and kHidden are states.
const cocos2d::Vec2 kHidden(0, 1536);

class QZUIMenuLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::Scene* scene = qztest::startRunningScene();
    cocos2d::Node* frame = cocos2d::Node::create();
    frame->setContentSize(cocos2d::Size(2048, 1536));
    scene->addChild(frame);
    panel_ = TestPanel::create(58, frame);
    ASSERT_NE(panel_, nullptr);
    frame->addChild(panel_);
  }
  static void step(float seconds) {
    // Ten equal frames: step(0.25f) runs 0.025 s each, which in total outlasts a 0.2 s slide.
    for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
  }
  TestPanel* panel_ = nullptr;
};

TEST_F(QZUIMenuLayerTest, ANewPanelStandsShownAndSlideStartsNothing) {
  EXPECT_EQ(panel_->getPosition(), kShown);
  EXPECT_EQ(panel_->getState(), QZUIMenuLayer::kShown);
  panel_->slide();
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 0);
}

TEST_F(QZUIMenuLayerTest, TwoSlideOutsRunOneMoveThatEndsHidden) {
  panel_->slideOut();
  panel_->slideOut();
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 1);
  // No frame has run yet: the state names where the panel is heading, not where it stands.
  EXPECT_EQ(panel_->getState(), QZUIMenuLayer::kHidden);
  step(0.25f);
  EXPECT_EQ(panel_->getPosition(), kHidden);
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 0);
}

TEST_F(QZUIMenuLayerTest, SlidingBackAtOnceRunsOneMoveThatEndsShown) {
  panel_->slideOut();
  step(0.05f);
  // The panel is still on its way out, so the new move has to replace the old one; both together
  // would pull it to different ends.
  panel_->slide();
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 1);
  step(0.25f);
  EXPECT_EQ(panel_->getPosition(), kShown);
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 0);

  // Here no frame runs between the two calls, so the reversal starts with the panel still at its
  // shown position.
  panel_->slideOut();
  panel_->slide();
  EXPECT_EQ(panel_->getNumberOfRunningActions(), 1);
  step(0.25f);
  EXPECT_EQ(panel_->getPosition(), kShown);
}

}  // namespace
}  // namespace qz_client_ui
