// What the settings screen draws in a real window, 4:3 and 16:9 (show-all, so the 16:9 window
// shows the same picture between black bars): the title bar with its title and back button at
// the top of the visible area, the two rows with their separators, and the copyright line at
// the foot. Each run leaves its frame as QZUISettingDrawTest-<width>x<height>.png in the test's
// working folder, for a look.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "Classes/View/QZUISettingLayer.h"
#include "Classes/View/QZUISettingScene.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "tests/Classes/View/LicenceFixture.h"
#include "tests/Classes/View/ViewRequestRecorder.h"
#include "tests/platform/cocos/DisplayHarness.h"
#include "tests/platform/cocos/ImageFixtures.h"

namespace qz_client_ui {
namespace {

using cocos2d::Color4B;

const Color4B kBarGrey(0x35, 0x35, 0x35, 255);
const Color4B kScreenGrey(0x4C, 0x4C, 0x4C, 255);
const Color4B kSeparatorGrey(0x6C, 0x6C, 0x6C, 255);
const Color4B kBlack(0, 0, 0, 255);

struct Window {
  int width;
  int height;
};

class QZUISettingDrawTest : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "OFF");
    window_ = GetParam();
    view_ = qztest::openWindow(window_.width, window_.height, 2048, 1536);
    scale_ = std::min(window_.width / 2048.0f, window_.height / 1536.0f);
    left_ = (window_.width - 2048 * scale_) / 2;
    top_ = (window_.height - 1536 * scale_) / 2;
  }

  // A design point, from the top-left of the visible area, in the window.
  qztest::PixelProbe at(float x, float y, const Color4B& expected) const {
    return {static_cast<int>(left_ + x * scale_), static_cast<int>(top_ + y * scale_), expected};
  }
  // Whether some window pixel of the design rectangle is near white.
  bool somethingBright(const cocos2d::FramePixels& frame, float left, float top, float width, float height) const {
    for (int y = static_cast<int>(top_ + top * scale_); y <= top_ + (top + height) * scale_; ++y) {
      for (int x = static_cast<int>(left_ + left * scale_); x <= left_ + (left + width) * scale_; ++x) {
        const Color4B pixel = frame.at(x, y);
        if (pixel.r >= 180 && pixel.g >= 180 && pixel.b >= 180) return true;
      }
    }
    return false;
  }
  void save(const cocos2d::FramePixels& frame, const std::string& what) const {
    std::vector<unsigned char> rows(frame.rgba.size());
    const size_t stride = static_cast<size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y) {
      std::copy_n(frame.rgba.begin() + static_cast<long>(stride * (frame.height - 1 - y)), stride,
                  rows.begin() + static_cast<long>(stride * y));
    }
    qztest::writePng(
        "QZUISettingDrawTest-" + what + "-" + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ".png",
        {frame.width, frame.height, PNG_COLOR_TYPE_RGBA, 8, rows, {}, {}});
  }

  // The screen drawn after `prepare` ran on it.
  std::optional<cocos2d::FramePixels> draw(const std::function<void(QZUISettingScene*)>& prepare = {}) {
    QZUIScene* face = nullptr;
    cocos2d::Scene* scene = QZUISettingScene::createScene(&controller_, &face);
    if (scene == nullptr) return std::nullopt;
    if (prepare) prepare(static_cast<QZUISettingScene*>(face));
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
      director->runWithScene(scene);
    } else {
      director->replaceScene(scene);
    }
    return qztest::captureFrame(view_);
  }

  Window window_{};
  cocos2d::GLViewImpl* view_ = nullptr;
  float scale_ = 1;
  float left_ = 0;
  float top_ = 0;
  qztest::ViewRequestRecorder controller_;
};

TEST_P(QZUISettingDrawTest, TitleBarRowsVersionAndFooter) {
  std::optional<cocos2d::FramePixels> frame = draw();
  ASSERT_TRUE(frame.has_value());
  save(*frame, "settings");

  // The title bar (0..132) and its separator, the rows (134..308, 310..484) and their
  // separators, the empty list below.
  qztest::expectPixels(*frame,
                       {at(300, 20, kBarGrey), at(1800, 110, kBarGrey), at(300, 133, kSeparatorGrey),
                        at(300, 150, kScreenGrey), at(300, 309, kSeparatorGrey), at(1500, 330, kScreenGrey),
                        at(300, 485, kSeparatorGrey), at(1024, 1000, kScreenGrey), at(2040, 1530, kScreenGrey)},
                       3);
  // "Settings", the back chevron, the caption and the check box's outline, the version
  // caption and number, the copyright line.
  EXPECT_TRUE(somethingBright(*frame, 850, 40, 350, 52));
  EXPECT_TRUE(somethingBright(*frame, 40, 30, 50, 72));
  EXPECT_TRUE(somethingBright(*frame, 200, 200, 1000, 42));
  EXPECT_TRUE(somethingBright(*frame, 1915, 179, 84, 84));
  EXPECT_TRUE(somethingBright(*frame, 250, 377, 300, 42));
  EXPECT_TRUE(somethingBright(*frame, 1880, 397, 96, 36));
  EXPECT_TRUE(somethingBright(*frame, 400, 1425, 444, 34));
  // Nothing else in the rows' empty stretches or below the footer.
  EXPECT_FALSE(somethingBright(*frame, 1300, 150, 500, 150));
  EXPECT_FALSE(somethingBright(*frame, 0, 1480, 2048, 50));
  if (left_ >= 1) {
    qztest::expectPixels(*frame, {{static_cast<int>(left_ / 2), window_.height / 2, kBlack},
                                  {window_.width - 1 - static_cast<int>(left_ / 2), window_.height / 2, kBlack}});
  }
}

TEST_P(QZUISettingDrawTest, TheLicenceListAndTextUnderTheLicenceTitleWithoutFooter) {
  qztest::LicenceFixture licences;
  licences.add("LICENSE_zlib.txt", "zlib licence\r\n\r\nPermission is granted to anyone.");
  licences.add("LICENSE_libpng.txt", "libpng licence");
  std::optional<cocos2d::FramePixels> list =
      draw([](QZUISettingScene* screen) { screen->getSettingLayer()->changeState(QZUISettingLayer::kLicenseList); });
  ASSERT_TRUE(list.has_value());
  save(*list, "licences");
  // Two rows (134..308, 310..484), each with its name from x 60 and its arrow at 1940..1980.
  EXPECT_TRUE(somethingBright(*list, 60, 200, 200, 42));
  EXPECT_TRUE(somethingBright(*list, 1940, 190, 40, 64));
  EXPECT_TRUE(somethingBright(*list, 60, 376, 200, 42));
  qztest::expectPixels(*list, {at(300, 309, kSeparatorGrey), at(300, 485, kSeparatorGrey)}, 3);
  EXPECT_FALSE(somethingBright(*list, 0, 1400, 2048, 130));

  std::optional<cocos2d::FramePixels> text = draw([](QZUISettingScene* screen) {
    screen->getSettingLayer()->setLicenseFile("LICENSE_zlib.txt");
    screen->getSettingLayer()->changeState(QZUISettingLayer::kLicenseText);
  });
  ASSERT_TRUE(text.has_value());
  save(*text, "licence-text");
  // The title "zlib" 72 below the list's top at x 60, the text under it, nothing at the foot.
  EXPECT_TRUE(somethingBright(*text, 60, 206, 150, 45));
  EXPECT_FALSE(somethingBright(*text, 0, 140, 2048, 60));
  EXPECT_TRUE(somethingBright(*text, 60, 300, 600, 200));
  EXPECT_FALSE(somethingBright(*text, 0, 1400, 2048, 130));
}

INSTANTIATE_TEST_SUITE_P(Windows, QZUISettingDrawTest, ::testing::Values(Window{1024, 768}, Window{1280, 720}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qz_client_ui
