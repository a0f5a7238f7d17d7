// The board screen over the real session model, stroke node and control unit (the engine
// stand-in casting): a pinch that begins during a stroke reaches the screen before the
// touch's cancel, and that late end changes nothing on the board or in the ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Model/QZUIQuillmarkModel.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "tests/Classes/View/BoardSceneFixture.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/nodes/StrokeNodeFixture.h"

namespace qz_client_ui {
namespace {

using cocos2d::Vec2;

void pinch(int phase, float scale) {
  QZUIGestureEventParamPinch pinch;
  pinch.x = 1024;
  pinch.y = 768;
  pinch.scale = scale;
  pinch.phase = phase;
  QZUIGestureRecognizerCommon::getInstance()->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &pinch);
}

class QZUIQuillmarkBoardModelTest : public qztest::StrokeNodeFixture {
 protected:
  void SetUp() override {
    StrokeNodeFixture::SetUp();
    ASSERT_TRUE(qzstandin::bringToCasting());
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(QZ_BINARY_DIR "/Resources/");
    qztest::useBoardFrame(2048.0f);
    model_ = std::make_unique<QZUIQuillmarkModel>();
    bridge_.model = model_.get();
    QZUIQuillmarkModel::setReceiver(&bridge_);
    model_->getUIFrameModel().init(model_.get());
  }
  void TearDown() override {
    leave();
    QZUIQuillmarkModel::setReceiver(nullptr);
    model_.reset();
    StrokeNodeFixture::TearDown();
  }

  // Enters the board screen as the board state does: fresh nodes held by the model, the
  // scene over them, run until the menus are filled from the board's permissions.
  void enter() {
    model_->createQZNode();
    model_->createStrokeNode();
    cocos2d::Scene* scene =
        QZUIQuillmarkScene::createScene(&bridge_, &bridge_.scene, model_->getQZNode(), model_->getStrokeNode());
    ASSERT_NE(scene, nullptr);
    cocos2d::Director::getInstance()->replaceScene(scene);
    runFrames(3);
    // The fixture's readers look at the model's node.
    node_ = model_->getStrokeNode();
    node_->retain();
  }
  void leave() {
    if (bridge_.scene == nullptr) return;
    bridge_.scene->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES, nullptr);
    bridge_.scene = nullptr;
    dropNode();
    model_->removeQZNode();
    model_->removeStrokeNode();
    cocos2d::Director::getInstance()->replaceScene(cocos2d::Scene::create());
    runFrames(2);
  }

  // One visit: a stroke written for a while, then a pinch; with `lateCancel` the touch's
  // cancel arrives after the pinch's begin, as the window services deliver it. What reached
  // the board.
  std::vector<std::string> pinchDuringAStroke(bool lateCancel) {
    leave();
    enter();
    takeSent();
    qztest::BoardFinger finger;
    finger.press({1000, 700});
    runFor(0.1f);
    finger.moveTo({1100, 700});
    runFor(0.1f);
    finger.moveTo({1200, 720});
    runFor(0.3f);
    pinch(QZUI_GESTURE_PHASE_BEGAN, 1.0f);
    if (lateCancel) finger.cancel({1200, 720});
    pinch(QZUI_GESTURE_PHASE_MOVED, 1.5f);
    pinch(QZUI_GESTURE_PHASE_ENDED, 1.5f);
    runFor(0.5f);
    return takeSent();
  }

  qztest::ModelBridge bridge_;
  std::unique_ptr<QZUIQuillmarkModel> model_;
};

TEST_F(QZUIQuillmarkBoardModelTest, ATouchCancelAfterThePinchChangesNothingOnTheBoardOrInTheInk) {
  const std::vector<std::string> pinchAlone = pinchDuringAStroke(false);
  const std::vector<std::string> withLateCancel = pinchDuringAStroke(true);
  EXPECT_EQ(withLateCancel, pinchAlone);
  const auto ups = std::count_if(withLateCancel.begin(), withLateCancel.end(),
                                 [](const std::string& command) { return command.find(" up ") != std::string::npos; });
  EXPECT_EQ(ups, 1) << ::testing::PrintToString(withLateCancel);
  EXPECT_GE(withLateCancel.size(), 3u) << ::testing::PrintToString(withLateCancel);

  runFor(cocos2d::StrokeNode::kInkRemovalSeconds + 0.5f);
  EXPECT_EQ(inkSummary(), "");
}

}  // namespace
}  // namespace qz_client_ui
