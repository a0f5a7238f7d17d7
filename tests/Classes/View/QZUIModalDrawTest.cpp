// What the modal overlays draw, in a real window showing the 2048 x 1536 frame at half size:
// the dimmed screen, a dialog's face with its texts and buttons, the uploading indicator.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Classes/View/QZUIModalLayerFileCommunication.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "cocos2d.h"
#include "tests/platform/cocos/DisplayHarness.h"

namespace qz_client_ui {
namespace {

using cocos2d::Color4B;

// White under black at alpha 154 (0x9A): 255 x (255 - 154) / 255.
const Color4B kDimmedWhite(101, 101, 101, 255);
const Color4B kWhite(255, 255, 255, 255);

// A design point (y from the bottom) in the 1024 x 768 window.
qztest::PixelProbe atDesign(int x, int y, const Color4B& expected) { return {x / 2, (1536 - y) / 2, expected}; }

// Whether some pixel of the design rectangle (every second one: the window is half size)
// is what `wanted` asks for.
bool somePixel(const cocos2d::FramePixels& frame, int left, int bottom, int width, int height,
               const std::function<bool(const Color4B&)>& wanted) {
  for (int y = bottom; y < bottom + height; y += 2) {
    for (int x = left; x < left + width; x += 2) {
      if (wanted(frame.at(x / 2, (1536 - y) / 2))) return true;
    }
  }
  return false;
}

bool dark(const Color4B& pixel) { return pixel.r <= 60 && pixel.g <= 60 && pixel.b <= 60; }

class QZUIModalDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    view_ = qztest::openWindow(1024, 768, 2048, 1536);
    cocos2d::Scene* scene = cocos2d::Scene::create();
    screen_ = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 255), 2048, 1536);
    scene->addChild(screen_);
    cocos2d::Director::getInstance()->runWithScene(scene);
  }
  // The frame drawn with `overlay` over the white screen; none when it could not be shown.
  std::optional<cocos2d::FramePixels> show(cocos2d::Node* overlay) {
    if (overlay == nullptr) return std::nullopt;
    screen_->addChild(overlay);
    return qztest::captureFrame(view_);
  }
  cocos2d::GLViewImpl* view_ = nullptr;
  cocos2d::LayerColor* screen_ = nullptr;
};

TEST_F(QZUIModalDrawTest, ADialogDimsTheScreenAndShowsItsFaceTextsAndButton) {
  auto frame = show(QZUIModalLayerOneButton::create(screen_, nullptr));
  ASSERT_TRUE(frame.has_value());
  // The face spans x 584..1464 and y 598..1024 from the bottom, its button row 512..598.
  qztest::expectPixels(*frame,
                       {atDesign(10, 10, kDimmedWhite), atDesign(2040, 1530, kDimmedWhite),
                        atDesign(1024, 400, kDimmedWhite), atDesign(586, 1022, kDimmedWhite),
                        atDesign(600, 640, kWhite), atDesign(1450, 990, kWhite), atDesign(700, 530, kWhite)},
                       2);
  // The title (label 113, centred at y 903) and the message (114, at 790) in black.
  EXPECT_TRUE(somePixel(*frame, 700, 880, 650, 50, dark));
  EXPECT_TRUE(somePixel(*frame, 640, 740, 770, 100, dark));
  // "OK" in the dialog blue on the button.
  EXPECT_FALSE(somePixel(*frame, 600, 520, 300, 60, dark));
}

TEST_F(QZUIModalDrawTest, TheUploadingIndicatorShowsItsBoxCaptionAndSpinner) {
  auto frame = show(QZUIModalLayerFileCommunication::create(screen_, nullptr));
  ASSERT_TRUE(frame.has_value());
  // The box spans x 814..1234 and y 568..968 from the bottom.
  qztest::expectPixels(*frame,
                       {atDesign(10, 10, kDimmedWhite), atDesign(830, 600, kWhite), atDesign(1220, 950, kWhite),
                        atDesign(815, 967, kDimmedWhite)},
                       2);
  // The caption (label 129, centred at y 894) in black, the spinner's spokes in blue below it.
  EXPECT_TRUE(somePixel(*frame, 850, 870, 350, 50, dark));
  EXPECT_TRUE(somePixel(*frame, 928, 640, 192, 196, [](const Color4B& pixel) {
    return qztest::colourNear(pixel, Color4B(0x15, 0x7E, 0xFB, 255), 6);
  }));
}

}  // namespace
}  // namespace qz_client_ui
