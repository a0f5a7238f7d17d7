// What the board menus draw in a real window at half size, over a dark board picture: the top
// panel with its groups and separators, the bottom panel with the tools, the open pen pop-up
// and the zoom buttons, and the tool button, in the normal and in the wide form.
// QZ_SCREENSHOT_DIR, when set, receives each frame as a PNG.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "Classes/View/QZUIFileCommunicationMenu.h"
#include "cocos2d.h"
#include "tests/Classes/Common/FakeScreenMetrics.h"
#include "tests/Classes/View/BoardMenusFixture.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/ImageFixtures.h"

namespace qz_client_ui {
namespace {

using cocos2d::Color4B;

const Color4B kPanel(0xFB, 0xFB, 0xFB, 255);
const Color4B kLine(0xCC, 0xCC, 0xCC, 255);
const Color4B kBoard(60, 60, 60, 255);
// The selected look's tile and the pen colours the width buttons are drawn in.
const Color4B kSelectedTile(0xE3, 0xEE, 0xFD, 255);
const Color4B kRed(0xE5, 0x2E, 0x00, 255);

// Whether some pixel of the design rectangle (top-left corner, y from the top; every second
// pixel: the window is half size) is what `wanted` asks for.
bool somePixel(const cocos2d::FramePixels& frame, float left, float top, float width, float height,
               const std::function<bool(const Color4B&)>& wanted) {
  for (float y = top; y < top + height; y += 2) {
    for (float x = left; x < left + width; x += 2) {
      if (wanted(frame.at(static_cast<int>(x / 2), static_cast<int>(y / 2)))) return true;
    }
  }
  return false;
}

bool dark(const Color4B& pixel) { return pixel.r <= 90 && pixel.g <= 90 && pixel.b <= 90; }

// A design point (y from the top of the frame) in the half-size window.
qztest::PixelProbe at(float x, float y, const Color4B& expected) {
  return {static_cast<int>(x / 2), static_cast<int>(y / 2), expected};
}

class QZUIBoardMenusDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
  }
  void TearDown() override { QZUIScreenMetrics::setInstance(nullptr); }

  // Both panels over the board picture, set as the board screen sets them on this platform
  // (no camera), with the pen in red, width 44, so the pop-up is open; the drawn frame.
  std::optional<cocos2d::FramePixels> drawMenus(float width) {
    cocos2d::GLViewImpl* view = qztest::openWindow(static_cast<int>(width / 2), 768, width, 1536);
    menus_ = std::make_unique<qztest::BoardMenus>(&screen_, width);
    if (!menus_->built()) return std::nullopt;
    menus_->frame->addChild(cocos2d::LayerColor::create(kBoard, width, 1536), -1);
    QZUIFileCommunicationMenu* files = menus_->top->getFileCommunicationMenu();
    files->setItemEnabled(files->getCameraUploadKey(), false);
    menus_->top->update();
    menus_->bottom->update(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_44, true, true, true);
    return qztest::captureFrame(view);
  }
  // Checks shared by both forms; `right` is the frame's width, where the right-hand controls
  // end, and `panel` the panels' colour over the board picture.
  void expectMenus(const cocos2d::FramePixels& frame, float right, const Color4B& panel) {
    const float bottomTop = 1536 - 204;
    qztest::expectPixels(
        frame,
        {// The top panel, its line, the board picture between the panels.
         at(1000, 10, panel), at(right - 4, 10, panel), at(1000, 179, kLine), at(right - 600, 800, kBoard),
         // The bottom panel, its line, the pen pop-up's empty corner.
         at(1000, bottomTop + 1, kLine), at(1000, bottomTop + 190, panel), at(right - 4, bottomTop + 100, panel),
         at(338, bottomTop + 40, kPanel)},
        3);
    // The logout glyph at the left, the page buttons at the right end of the top panel.
    EXPECT_TRUE(somePixel(frame, 36, 40, 92, 140, dark));
    EXPECT_TRUE(somePixel(frame, right - 128, 40, 92, 140, dark));
    // The pen (selected: its tile), the red colour (selected), the red widths.
    EXPECT_TRUE(somePixel(frame, 40, bottomTop + 38, 128, 128,
                          [](const Color4B& pixel) { return qztest::colourNear(pixel, kSelectedTile, 3); }));
    EXPECT_TRUE(somePixel(frame, 336 + 108, bottomTop + 38, 108, 128,
                          [](const Color4B& pixel) { return qztest::colourNear(pixel, kSelectedTile, 3); }));
    EXPECT_TRUE(somePixel(frame, 336 + 456, bottomTop + 38, 324, 128,
                          [](const Color4B& pixel) { return qztest::colourNear(pixel, kRed, 6); }));
    // The zoom buttons and the tool button in the bottom-right corner.
    EXPECT_TRUE(somePixel(frame, right - 343, bottomTop + 38, 216, 128, dark));
    EXPECT_TRUE(somePixel(frame, right - 127, 1366, 127, 128, dark));
  }

  qztest::RecordingBoardScreen screen_;
  std::unique_ptr<qztest::BoardMenus> menus_;
};

TEST_F(QZUIBoardMenusDrawTest, BothPanelsWithThePenPopUpOpen) {
  auto frame = drawMenus(2048);
  ASSERT_TRUE(frame.has_value());
  qztest::saveScreenshot(*frame, "board-menus-normal");
  expectMenus(*frame, 2048, kPanel);
  // The move button before the zoom buttons.
  EXPECT_TRUE(somePixel(*frame, 1450, 1332 + 38, 128, 128, dark));
}

TEST_F(QZUIBoardMenusDrawTest, BothPanelsWithThePenPopUpOpenOnAWideScreen) {
  qztest::FakeScreenMetrics screen(1920, 1080);
  QZUIScreenMetrics::setInstance(&screen);
  if (QZUIDesignParam::getInstance()->getColorSlideFrameParam(58)->size.width != 2730) {
    GTEST_SKIP() << "the design tables were made before the wide screen was installed: run this case alone";
  }
  auto frame = drawMenus(2730);
  ASSERT_TRUE(frame.has_value());
  qztest::saveScreenshot(*frame, "board-menus-wide");
  // The wide panels let the picture show through (alpha 0xCC); the pop-up does not.
  expectMenus(*frame, 2730, Color4B(213, 213, 213, 255));
  EXPECT_TRUE(somePixel(*frame, 2132, 1332 + 38, 128, 128, dark));
}

}  // namespace
}  // namespace qz_client_ui
