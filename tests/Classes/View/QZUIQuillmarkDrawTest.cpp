// The board screen in a real window at half size, over the real session model, video node
// and stroke node with the engine stand-in casting: the board's picture, the local ink on it
// and the menus over both, in the normal and in the wide form; the open-file confirmation
// over the wide frame; and one-finger pan following the move tool for real touches.
// QZ_SCREENSHOT_DIR, when set, receives each frame as a PNG.
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/Win/QZUIMessageReceiver.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "Classes/View/QZUIQuillmarkUILayer.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZCCUKRTControl.h"
#include "cocos2d.h"
#include "tests/Classes/Common/FakeScreenMetrics.h"
#include "tests/Classes/View/BoardSceneFixture.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/platform/win/SyntheticGdkInput.h"
#include "tools/h264-encoder/BoardPicture.h"
#include "tools/h264-encoder/H264Encoder.h"

namespace qz_client_ui {
namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;

const Color4B kPanel(0xFB, 0xFB, 0xFB, 255);
constexpr int kPictures = 3;

// The pixel of a design point (y upwards) in the half-size window.
Color4B pixelAt(const cocos2d::FramePixels& frame, float x, float y) {
  return frame.at(static_cast<int>(x / 2), static_cast<int>((1536 - y) / 2));
}

qztest::PixelProbe at(float x, float y, const Color4B& expected) {
  return {static_cast<int>(x / 2), static_cast<int>((1536 - y) / 2), expected};
}

int brightness(const Color4B& pixel) { return (pixel.r + pixel.g + pixel.b) / 3; }

// The board's picture pushed through the control unit, as the engine's player thread does.
void pushBoardPictures() {
  qztool::BoardPictures pictures(960, 540);
  qztool::H264Encoder encoder;
  ASSERT_TRUE(encoder.initialize({960, 540, 30.0f, 4000000}));
  for (int n = 0; n < kPictures; ++n) {
    qztool::H264AccessUnit unit;
    ASSERT_TRUE(encoder.encode(pictures.picture(n), unit));
    qzstandin::pushFrame(std::string(unit.bytes.begin(), unit.bytes.end()), n == 0 ? 0 : 1, n + 1);
  }
}

class QZUIQuillmarkDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(QZ_BINARY_DIR "/Resources/");
  }
  void TearDown() override {
    if (bridge_.scene != nullptr) bridge_.scene->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES, nullptr);
    if (model_ != nullptr) {
      model_->removeQZNode();
      model_->removeStrokeNode();
    }
    QZUIQuillmarkModel::setReceiver(nullptr);
    model_.reset();
    QZUIScreenMetrics::setInstance(nullptr);
  }

  // The board screen of the given frame width, in a half-size window, over the model.
  void enter(float frameWidth) {
    view_ = qztest::openWindow(static_cast<int>(frameWidth / 2), 768, frameWidth, 1536);
    ASSERT_NE(view_, nullptr);
    qz_client::QZCCUClientConfig::getInstance();
    ASSERT_TRUE(qzstandin::bringToCasting());
    model_ = std::make_unique<QZUIQuillmarkModel>();
    bridge_.model = model_.get();
    QZUIQuillmarkModel::setReceiver(&bridge_);
    model_->getUIFrameModel().init(model_.get());
    model_->createQZNode();
    model_->createStrokeNode();
    cocos2d::Scene* scene =
        QZUIQuillmarkScene::createScene(&bridge_, &bridge_.scene, model_->getQZNode(), model_->getStrokeNode());
    ASSERT_NE(scene, nullptr);
    cocos2d::Director::getInstance()->runWithScene(scene);
    pushBoardPictures();
    // Shown once the picture is there and the menus came from the board's permissions.
    QZUIQuillmarkUILayer* ui = dynamic_cast<QZUIQuillmarkScene*>(bridge_.scene)->getUILayer();
    ASSERT_TRUE(qztest::runMainLoopUntil(
        [&] { return model_->getQZNode()->getShownSequenceNo() == kPictures && !ui->isDrawingBlocked(); }, 10000));
  }
  // A marker line written with the finger across the picture.
  void write(const Vec2& from, const Vec2& to) {
    qztest::BoardFinger finger;
    std::vector<Vec2> path;
    for (int step = 0; step <= 8; ++step) path.push_back(from + (to - from) * (step / 8.0f));
    finger.stroke(path);
  }
  std::optional<cocos2d::FramePixels> frame(const std::string& name) {
    auto pixels = qztest::captureFrame(view_);
    if (pixels) qztest::saveScreenshot(*pixels, name);
    return pixels;
  }
  // Picture, ink and menus, each where it belongs and in that order.
  void expectPictureInkAndMenus(const cocos2d::FramePixels& pixels, float frameWidth) {
    // The menus over the picture: the panels' white (translucent in the wide form) at blank
    // places of the top and the bottom panel, which lie over the picture's edges.
    qztest::expectPixels(pixels, {at(frameWidth / 2 - 200, 1460, kPanel), at(1350, 120, kPanel)}, 6);
    // The ink over the picture: the marker's own colour along the line.
    const cocos2d::Color4F marker = cocos2d::StrokeNode::getInkColor(qz_client::QZCCU_KRT_MODE_MARKER, 1);
    qztest::expectPixels(pixels, {at(frameWidth / 2, 900, Color4B(marker))}, 3);
    // The picture: its light page at a blank place, neither black (no picture) nor a panel.
    const Color4B page = pixelAt(pixels, frameWidth - 450, 640);
    EXPECT_GT(brightness(page), 150) << int(page.r) << "," << int(page.g) << "," << int(page.b);
    EXPECT_FALSE(qztest::colourNear(page, kPanel, 6));
  }

  cocos2d::GLViewImpl* view_ = nullptr;
  qztest::ModelBridge bridge_;
  std::unique_ptr<QZUIQuillmarkModel> model_;
};

TEST_F(QZUIQuillmarkDrawTest, TheNormalFormShowsThePictureTheInkOnItAndTheMenusOverBoth) {
  enter(2048);
  write({600, 900}, {1500, 900});
  auto pixels = frame("board-normal");
  ASSERT_TRUE(pixels.has_value());
  expectPictureInkAndMenus(*pixels, 2048);
}

TEST_F(QZUIQuillmarkDrawTest, TheWideFormFillsTheWideFrameAndCentresTheConfirmationOverAllOfIt) {
  qztest::FakeScreenMetrics screen(1920, 1080);
  QZUIScreenMetrics::setInstance(&screen);
  enter(2730);
  write({900, 900}, {1800, 900});
  auto board = frame("board-wide");
  ASSERT_TRUE(board.has_value());
  expectPictureInkAndMenus(*board, 2730);

  QZUIViewParamFileName file;
  file.fileName = "/home/user/handout.pdf";
  bridge_.scene->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, &file);
  auto dialog = frame("board-wide-confirmation");
  ASSERT_TRUE(dialog.has_value());
  // The dim over the whole frame, near both ends, beside the face and under it: black at
  // alpha 154 over what was there.
  for (const Vec2& point : {Vec2(6, 300), Vec2(2724, 300), Vec2(6, 1500), Vec2(2724, 1200), Vec2(915, 800),
                            Vec2(1815, 800), Vec2(1365, 480)}) {
    const Color4B before = pixelAt(*board, point.x, point.y);
    const Color4B after = pixelAt(*dialog, point.x, point.y);
    const auto dimmed = [](uint8_t channel) { return static_cast<uint8_t>(channel * 101 / 255); };
    EXPECT_TRUE(qztest::colourNear(after, Color4B(dimmed(before.r), dimmed(before.g), dimmed(before.b), 255), 3))
        << point.x << "," << point.y << ": " << int(after.r) << "," << int(after.g) << "," << int(after.b);
  }
  // The face (x 925 to 1805) and both buttons under it, centred on the frame, in white.
  const Color4B white(255, 255, 255, 255);
  qztest::expectPixels(*dialog, {at(940, 640, white), at(1790, 990, white), at(1040, 530, white), at(1700, 530, white)},
                       3);
}

TEST_F(QZUIQuillmarkDrawTest, OneFingerPansThePictureExactlyWhileTheMoveToolIsSelected) {
  view_ = qztest::openWindow(1024, 768, 2048, 1536);
  ASSERT_NE(view_, nullptr);
  ASSERT_TRUE(QZUIMessageReceiver::getInstance()->init());
  qztest::BoardController controller;
  qztest::BoardScene board(&controller);
  ASSERT_TRUE(board.built());
  const qztest::SyntheticGdkInput input = qztest::SyntheticGdkInput::forView(view_);

  for (int mode : {E_QZUI_MODE_MOVE, E_QZUI_MODE_PEN, E_QZUI_MODE_MOVE, E_QZUI_MODE_MARKER}) {
    QZUIViewParamBottomMenu menu;
    menu.mode = mode;
    menu.penEnabled = menu.markerEnabled = menu.moveEnabled = true;
    board.sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, &menu);
    controller.mode = mode;
    controller.requests.clear();
    // A finger drag over the picture (window pixels).
    input.touch(GDK_TOUCH_BEGIN, 1, 400, 400);
    input.touch(GDK_TOUCH_UPDATE, 1, 450, 380);
    input.touch(GDK_TOUCH_END, 1, 500, 380);
    qztest::runMainLoopUntil([] { return false; }, 100);
    int pans = 0;
    for (const std::string& request : controller.requests) pans += request.rfind("6 pan", 0) == 0;
    const bool move = mode == E_QZUI_MODE_MOVE;
    EXPECT_EQ(pans > 0, move) << mode << ": " << ::testing::PrintToString(controller.requests);
    EXPECT_EQ(controller.strokes().empty(), move) << mode << ": " << ::testing::PrintToString(controller.requests);
  }
}

}  // namespace
}  // namespace qz_client_ui
