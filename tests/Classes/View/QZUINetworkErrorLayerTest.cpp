// The connect screen's notice bar: hidden at the start, sliding in over 0.5 s with one text,
// swapping the text while shown, sliding out again.
#include "Classes/View/QZUINetworkErrorLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "RecordingParentView.h"
#include "cocos2d.h"
#include "tests/platform/cocos/RunningScene.h"

namespace qz_client_ui {
namespace {

// Slide frame 24: 72 high, shown 60 below the top of the 1536-high screen, hidden above it.
const cocos2d::Vec2 kShown(0, 1536 - 72 - 60);
// The bar's lower edge meets the screen's top, so it is just out of sight; the shown position is
// 1536 - 72 - 60 = 1404, a way of 132.
const cocos2d::Vec2 kHidden(0, 1536);

class QZUINetworkErrorLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    cocos2d::Scene* scene = qztest::startRunningScene();
    cocos2d::Node* screen = cocos2d::Node::create();
    screen->setContentSize(cocos2d::Size(2048, 1536));
    scene->addChild(screen);
    // The screen gets its size before this call because the bar's positions are worked out from
    // the parent's height.
    bar = QZUINetworkErrorLayer::create(screen, &parent);
    ASSERT_NE(bar, nullptr);
    screen->addChild(bar);
  }

  static void step(float seconds) {
    for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
  }

  qztest::RecordingParentView parent;
  QZUINetworkErrorLayer* bar = nullptr;
};

TEST_F(QZUINetworkErrorLayerTest, StartsHiddenAndSlidesInWithOneTextOverHalfASecond) {
  EXPECT_EQ(bar->getPosition(), kHidden);
  EXPECT_EQ(bar->getState(), QZUIMenuLayer::kHidden);
  bar->show(QZUINetworkErrorLayer::kCapacityShortage);
  // The choice of text takes effect within show itself, before the first frame of the slide.
  EXPECT_TRUE(bar->getCapacityLabel()->isVisible());
  EXPECT_FALSE(bar->getNetworkLabel()->isVisible());
  step(0.25f);
  // Half of the 0.5 s has passed, so the bar must be strictly between both ends; a jump to either
  // would fail. The next 0.3 s bring the total to 0.55 and finish the slide.
  EXPECT_GT(bar->getPositionY(), kShown.y);
  EXPECT_LT(bar->getPositionY(), kHidden.y);
  step(0.3f);
  EXPECT_EQ(bar->getPosition(), kShown);
}

TEST_F(QZUINetworkErrorLayerTest, AShowWhileShownOnlySwapsTheText) {
  bar->show(QZUINetworkErrorLayer::kNetwork);
  // The slide has to be over first, so that an action counted after the second show could only
  // come from that call.
  step(0.6f);
  bar->show(QZUINetworkErrorLayer::kCapacityShortage);
  EXPECT_EQ(bar->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(bar->getCapacityLabel()->isVisible());
  EXPECT_FALSE(bar->getNetworkLabel()->isVisible());
  EXPECT_EQ(bar->getPosition(), kShown);
}

TEST_F(QZUINetworkErrorLayerTest, HideSlidesOutAndAHiddenBarStaysWhereItIs) {
  // A new bar is already hidden, so this first hide must not start a move.
  bar->hide();
  EXPECT_EQ(bar->getNumberOfRunningActions(), 0);
  bar->show(QZUINetworkErrorLayer::kNetwork);
  step(0.6f);
  bar->hide();
  // Read before any frame runs: the state changes with the call, the position only as the slide
  // proceeds.
  EXPECT_EQ(bar->getState(), QZUIMenuLayer::kHidden);
  step(0.6f);
  EXPECT_EQ(bar->getPosition(), kHidden);
  bar->hide();
  EXPECT_EQ(bar->getNumberOfRunningActions(), 0);
}

}  // namespace
}  // namespace qz_client_ui
