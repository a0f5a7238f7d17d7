// What the base widgets draw, in a real window: an image button's picture on the design
// position, the Connect button's faces.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "Classes/View/QZUILabelButton.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUISetViewParam.h"
#include "cocos2d.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace qz_client_ui {
namespace {

using cocos2d::Color4B;
using D = QZUIDesignParam;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// The design is the window: 800 x 600, y counted from the bottom.
constexpr int kHeight = 600;
// Captured frames count rows from the top, the design from the bottom. Design y 0 is therefore row
// 599, and y 279 is row 320.
qztest::PixelProbe atDesign(int x, int y, const Color4B& expected) { return {x, kHeight - 1 - y, expected}; }

// Whether some pixel of the design rectangle is within `tolerance` of `colour`.
bool someNear(const cocos2d::FramePixels& frame, int left, int bottom, int width, int height, const Color4B& colour,
              int tolerance) {
  // Both ranges leave out their upper end: left 250 with width 120 covers x 250 to 369. The search
  // stops at the first match, and an empty rectangle gives false.
  for (int y = bottom; y < bottom + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      if (qztest::colourNear(frame.at(x, kHeight - 1 - y), colour, tolerance)) return true;
    }
  }
  return false;
}

class QZUIViewDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language is taken from the environment at the first text lookup, so the locale has to be
    // set before any widget is created.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    // Window and design have the same size, so one design unit is one pixel and the probes need no
    // scaling.
    view_ = qztest::openWindow(800, kHeight, 800, kHeight);
    scene_ = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene_);
  }
  cocos2d::GLViewImpl* view_ = nullptr;
  cocos2d::Scene* scene_ = nullptr;
};

TEST_F(QZUIViewDrawTest, AnImageButtonsPictureLiesAtItsParentsTopLeft) {
  qztest::TempDir dir;
  std::vector<unsigned char> red;
  // Three bytes per pixel without row padding, 19200 bytes in all, as an 8-bit RGB picture of 80 x
  // 80 needs.
  for (int i = 0; i < 80 * 80; ++i) red.insert(red.end(), {255, 0, 0});
  qztest::writePng(dir.file("red.png"), {80, 80, PNG_COLOR_TYPE_RGB, 8, red, {}, {}});
  // A 300 x 180 parent at (100, 100), its menu filling it, a 92 x 140 button at (0, 0).
  cocos2d::Node* parent = cocos2d::Node::create();
  parent->setPosition(100, 100);
  parent->setContentSize(cocos2d::Size(300, 180));
  scene_->addChild(parent);
  QZUIMenu* menu = QZUIMenu::createWithParam({0, 0}, {300, 180}, parent, nullptr);
  ASSERT_NE(menu, nullptr);
  parent->addChild(menu);
  cocos2d::MenuItemImage* item = cocos2d::MenuItemImage::create();
  const D::Vec2 origin{0, 0};
  const D::Size box{92, 140};
  // All three states get the same picture, so the result does not depend on which state is drawn.
  ASSERT_TRUE(QZUISetViewParam::setCocosMenuItemImageParam(item, &origin, &box, dir.file("red.png"),
                                                           dir.file("red.png"), dir.file("red.png"), menu));
  menu->addChild(item);
  // The value equals (80 - 92) / 2, half the difference between the picture's width and the box's.
  // The pixels below show that the picture's left edge still falls on the parent's, at x 100.
  EXPECT_EQ(item->getPosition().x, -6);

  auto frame = qztest::captureFrame(view_);
  ASSERT_TRUE(frame.has_value());
  // The parent's top edge is at 100 + 180 = 280, so the unscaled picture covers x 100 to 179 and y
  // 200 to 279. The two red probes are its top left and bottom right corners; the four black ones
  // lie one pixel outside its left, top, right and bottom edges.
  qztest::expectPixels(*frame, {atDesign(100, 279, kRed), atDesign(179, 200, kRed), atDesign(99, 279, kBlack),
                                atDesign(100, 280, kBlack), atDesign(180, 240, kBlack), atDesign(140, 199, kBlack)});
}

TEST_F(QZUIViewDrawTest, TheConnectButtonShowsItsEnabledAndDisabledFaceAndText) {
  cocos2d::Node* frameNode = cocos2d::Node::create();
  frameNode->setContentSize(cocos2d::Size(800, kHeight));
  scene_->addChild(frameNode);
  // Connect's menu (17), its top-left at (50, 74) of the window.
  QZUIMenu* menu = QZUIMenu::createWithParam({50, 74}, {624, 92}, frameNode, nullptr);
  frameNode->addChild(menu);
  QZUILabelButton* connect = QZUILabelButton::create(16, menu, menu);
  ASSERT_NE(connect, nullptr);
  menu->addChild(connect);
  // The button fills design x 50..674, y 434..526 (from the bottom).
  const Color4B face(0x15, 0x7E, 0xFB, 255), disabledFace(0x5B, 0x6E, 0x8F, 255);
  auto enabled = qztest::captureFrame(view_);
  ASSERT_TRUE(enabled.has_value());
  // The first two probes lie well inside the left and right ends of the face. The black ones lie
  // one pixel left of x 50 and one pixel below y 434, so a face that is shifted or too large
  // fails. The final 2 is the colour tolerance.
  qztest::expectPixels(
      *enabled,
      {atDesign(70, 480, face), atDesign(650, 480, face), atDesign(49, 480, kBlack), atDesign(360, 433, kBlack)}, 2);
  // Glyph edges blend with the face and their exact place depends on the font, so the test looks
  // for one pixel of nearly pure text colour inside the button instead of probing a fixed point.
  EXPECT_TRUE(someNear(*enabled, 250, 460, 120, 40, Color4B(255, 255, 255, 255), 8));

  // The captured frame keeps the old pixels, so the change of state needs a second capture.
  connect->setButtonEnabled(false);
  auto disabled = qztest::captureFrame(view_);
  ASSERT_TRUE(disabled.has_value());
  qztest::expectPixels(*disabled, {atDesign(70, 480, disabledFace), atDesign(650, 480, disabledFace)}, 2);
  EXPECT_TRUE(someNear(*disabled, 250, 460, 120, 40, Color4B(0xC7, 0xD2, 0xEE, 255), 8));
  // The disabled text's red, 0xC7 or 199, is 56 away from white's 255, far beyond the tolerance of
  // 8. Finding no white therefore shows that the enabled text is gone and not merely joined by the
  // disabled one.
  EXPECT_FALSE(someNear(*disabled, 250, 460, 120, 40, Color4B(255, 255, 255, 255), 8));
}

}  // namespace
}  // namespace qz_client_ui
