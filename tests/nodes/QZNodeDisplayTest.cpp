#include "nodes/QZNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "client/QZCCUClientConfig.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/support/TestSupport.h"
#include "tools/h264-encoder/H264AnnexB.h"

using namespace cocos2d;

namespace {

// The fixture's pictures: the top half changes colour from picture to picture, the bottom
// half stays Y, U, V = 128, 96, 160; the last picture's top half is 81, 90, 240.
std::vector<std::string> fixtureUnits() {
  std::ifstream file(std::string(QZ_TEST_DATA_DIR) + "/h264/flat-320x192.h264", std::ios::binary);
  const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> units;
  for (const std::vector<uint8_t>& unit : qztool::splitAccessUnits(stream))
    units.emplace_back(unit.begin(), unit.end());
  return units;
}

uint8_t channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// BT.601, limited range.
Color4B bt601(int y, int u, int v) {
  const double luma = 1.164 * (y - 16);
  return Color4B(channel(luma + 1.596 * (v - 128)), channel(luma - 0.391 * (u - 128) - 0.813 * (v - 128)),
                 channel(luma + 2.018 * (u - 128)), 255);
}

const Color4B kBlack(0, 0, 0, 255);
const Color4B kBottom = bt601(128, 96, 160);
const Color4B kLastTop = bt601(81, 90, 240);
constexpr int kLastSequenceNo = 10;
constexpr int kTolerance = 3;

class QZNodeDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qz_client::QZCCUClientConfig::getInstance();
    units_ = fixtureUnits();
    ASSERT_EQ(units_.size(), 10u);
  }

  // A window of the given size, as the design size, with the node alone in its scene.
  void show(int width, int height) {
    view_ = qztest::openWindow(width, height, static_cast<float>(width), static_cast<float>(height));
    ASSERT_NE(view_, nullptr);
    scene_ = Scene::create();
    node_ = QZNode::create();
    ASSERT_NE(node_, nullptr);
    scene_->addChild(node_);
    Director::getInstance()->runWithScene(scene_);
  }

  // The fixture through the control unit, as the engine's player thread hands frames over.
  void pushFixture() {
    for (size_t n = 0; n < units_.size(); ++n) qzstandin::pushFrame(units_[n], 0, static_cast<int>(n) + 1);
  }

  // Frames until the last picture is on screen, then one more.
  std::optional<FramePixels> frameWithLastPicture() {
    const bool shown = qztest::runMainLoopUntil([&] { return node_->getShownSequenceNo() == kLastSequenceNo; }, 10000);
    EXPECT_TRUE(shown);
    return qztest::captureFrame(view_);
  }

  std::vector<std::string> units_;
  GLViewImpl* view_ = nullptr;
  Scene* scene_ = nullptr;
  QZNode* node_ = nullptr;
};

TEST_F(QZNodeDisplayTest, BlackBeforeTheFirstPictureThenLetterBoxedInANarrowerWindow) {
  show(640, 480);
  auto before = qztest::captureFrame(view_);
  ASSERT_TRUE(before.has_value());
  qztest::expectPixels(*before, {{320, 240, kBlack}, {10, 300, kBlack}, {630, 470, kBlack}});

  pushFixture();
  auto frame = frameWithLastPicture();
  ASSERT_TRUE(frame.has_value());
  // 320 x 192 fills the width: 640 x 384, with 48-row bands above and below.
  qztest::expectPixels(*frame,
                       {{320, 20, kBlack},
                        {320, 45, kBlack},
                        {320, 460, kBlack},
                        {320, 435, kBlack},
                        {320, 100, kLastTop},
                        {20, 200, kLastTop},
                        {320, 380, kBottom},
                        {620, 300, kBottom},
                        {4, 428, kBottom}},
                       kTolerance);
}

TEST_F(QZNodeDisplayTest, InAWiderWindowTheAreaBesideThePictureIsBlack) {
  show(800, 300);
  pushFixture();
  auto frame = frameWithLastPicture();
  ASSERT_TRUE(frame.has_value());
  // 320 x 192 fills the height: 500 x 300 from column 150 on.
  qztest::expectPixels(*frame,
                       {{20, 150, kBlack},
                        {146, 250, kBlack},
                        {780, 150, kBlack},
                        {654, 50, kBlack},
                        {400, 60, kLastTop},
                        {400, 250, kBottom},
                        {160, 280, kBottom},
                        {640, 200, kBottom}},
                       kTolerance);
}

TEST_F(QZNodeDisplayTest, AtZoomTwoThePointUnderThePinchStartStaysInPlace) {
  show(640, 480);
  pushFixture();
  ASSERT_TRUE(frameWithLastPicture().has_value());

  // The pinch starts 40 points below the picture's middle line (window coordinates, y up);
  // at zoom 2 that line is 80 points above the start.
  const Vec2 start(400, 200);
  node_->pinchBegan(start.x, start.y);
  node_->pinchMoved(2.0f);
  node_->pinchEnded();
  ASSERT_FLOAT_EQ(QZViewState::getZoom(), 2.0f);
  auto frame = qztest::captureFrame(view_);
  ASSERT_TRUE(frame.has_value());
  const int startRow = 480 - 200;
  qztest::expectPixels(*frame,
                       {{400, startRow, kBottom},
                        {400, startRow - 70, kBottom},  // above the middle line before the zoom
                        {400, startRow - 90, kLastTop},
                        {100, startRow - 90, kLastTop},
                        {0, 479, kBottom}},  // the picture's bottom edge is now below the window
                       kTolerance);
}

// A scene sliding in during a transition: the picture moves with its parent, and what was drawn
// before the node, beside its place, stays.
TEST_F(QZNodeDisplayTest, MovedByItsParentThePictureMovesWithItAndBlacksOutNothingBeside) {
  const Color4B red(255, 0, 0, 255);
  view_ = qztest::openWindow(640, 480, 640, 480);
  ASSERT_NE(view_, nullptr);
  scene_ = Scene::create();
  scene_->addChild(LayerColor::create(red));
  Node* sliding = Node::create();
  sliding->setPosition(320, 0);
  scene_->addChild(sliding);
  node_ = QZNode::create();
  ASSERT_NE(node_, nullptr);
  sliding->addChild(node_);
  Director::getInstance()->runWithScene(scene_);
  auto before = qztest::captureFrame(view_);
  ASSERT_TRUE(before.has_value());
  qztest::expectPixels(*before, {{100, 240, red}, {630, 240, kBlack}});

  pushFixture();
  auto frame = frameWithLastPicture();
  ASSERT_TRUE(frame.has_value());
  // The 640 x 384 picture from column 320 on: its left half shows.
  qztest::expectPixels(*frame,
                       {{100, 240, red},
                        {316, 100, red},
                        {324, 100, kLastTop},
                        {630, 100, kLastTop},
                        {324, 380, kBottom},
                        {400, 20, kBlack},
                        {400, 460, kBlack}},
                       kTolerance);
}

TEST_F(QZNodeDisplayTest, ReleasedWhileFramesStillArrive) {
  show(640, 480);
  pushFixture();
  ASSERT_TRUE(frameWithLastPicture().has_value());

  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    for (int sequenceNo = kLastSequenceNo + 1; !stop; ++sequenceNo) {
      qzstandin::pushFrame(units_[(sequenceNo - 1) % units_.size()], 0, sequenceNo);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  ASSERT_TRUE(qztest::captureFrame(view_).has_value());
  node_->retain();
  scene_->removeChild(node_);
  node_->release();  // the last reference: the node goes while frames keep coming
  node_ = nullptr;
  auto after = qztest::captureFrame(view_);
  stop = true;
  feeder.join();
  ASSERT_TRUE(after.has_value());
}

}  // namespace
