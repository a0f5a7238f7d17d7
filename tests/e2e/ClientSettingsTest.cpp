// The settings screen as the user reaches it from the connect screen's info button: its rows, the
// upload-quality box stored at once, and the way back by the back button and by Escape, the
// connect screen sliding in from the left.
#include "tests/e2e/ConnectScreenFixture.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

using qz_client_ui::QZUIDesignParam;
using std::chrono::seconds;

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

const Rgb kCanvasGrey = {0x4C, 0x4C, 0x4C};
const Rgb kTitleBarGrey = {0x35, 0x35, 0x35};

bool isCanvas(const Rgb& colour) { return near(colour, kCanvasGrey); }
bool isTitleBar(const Rgb& colour) { return near(colour, kTitleBarGrey); }

class ClientSettingsTest : public ConnectScreenFixture {
 protected:
  // The info button, then the settings screen's title bar at its left end, which the screen sliding
  // in from the right covers last.
  void openSettings() {
    ++_infoPresses;
    ASSERT_TRUE(pressUntilLogged([&] { click(connectCanvas().centreOf(connectScreen::infoButton())); },
                                 "[User] Press info Button", _infoPresses));
    ASSERT_TRUE(waitForColour("settings", titleBarPoint(), isTitleBar)) << "no settings screen";
  }

  // Screens take no input while they slide, so a press at a slide's very end can go unheard: pressed
  // again when the program has not logged `line` for the `count`-th time within 2 s, three times at most.
  bool pressUntilLogged(const std::function<void()>& press, const std::string& line, size_t count) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      press();
      if (waitForLog(line, count, seconds(2))) return true;
    }
    return false;
  }

  // The title bar's top edge, above its button's picture and its title: bare face, like the connect
  // screen's canvas at that height.
  static float barTop() { return settingsScreen::titleBar().y + 8; }
  WindowPoint titleBarPoint() { return connectCanvas().toWindow(settingsScreen::titleBar().x + 4, barTop()); }

  // The title bar's left and right ends, in its top row: which of them the connect screen's canvas
  // reaches first after `press` (5 s at most). Sliding in from the left, the left end goes first.
  ::testing::AssertionResult slidesInFromTheLeft(const std::function<void()>& press) {
    const ShowAllMapping canvas = connectCanvas();
    const DesignRect bar = settingsScreen::titleBar();
    const std::vector<int64_t> canvasAt = whenPointsPass(
        press,
        {canvas.toWindow(bar.x + bar.width * 0.1f, barTop()), canvas.toWindow(bar.x + bar.width * 0.9f, barTop())},
        isCanvas, seconds(5));
    if (canvasAt[0] < 0 || canvasAt[1] < 0) return ::testing::AssertionFailure() << "no connect screen";
    if (canvasAt[0] < canvasAt[1]) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the left end at " << canvasAt[0] << " ms, the right end at " << canvasAt[1]
                                         << " ms";
  }

 private:
  size_t _infoPresses = 0;
};

// The model's answer to the back request (17), which the back button and Escape send alike.
constexpr const char* kBackLine = "[QZUI] type = 17";

TEST_F(ClientSettingsTest, ShowsTheVersionAndNoLicenceRowStoresTheUploadQualityAtOnceAndSlidesBack) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(openSettings());
  std::optional<qztest::Screenshot> shot = screenshot("settings-rows");
  ASSERT_TRUE(shot);
  const ShowAllMapping canvas = connectCanvas();
  const QZUIDesignParam::LabelWithTextParam* version = design().getLabelWithTextParam(147);
  EXPECT_GT(textLikeness(*shot, canvas, settingsScreen::versionText(), "1.3.2", version->font), 0.9);
  // No licence row after the version row: bare canvas, no caption, no arrow.
  const int marked = countPixels(*shot, canvas, settingsScreen::afterVersionRow(),
                                 [](const Rgb& colour) { return !isCanvas(colour); });
  EXPECT_EQ(marked, 0) << "something where a licence row would be";

  EXPECT_NE(iniValue("QZ_SETTING_UPLOAD_QUALITY"), std::optional<std::string>("ON"));
  ASSERT_TRUE(click(canvas.centreOf(settingsScreen::uploadQualityBox())));
  EXPECT_TRUE(qztest::waitUntil(
      [&] { return iniValue("QZ_SETTING_UPLOAD_QUALITY") == std::optional<std::string>("ON"); }, seconds(5)))
      << iniText();

  EXPECT_TRUE(slidesInFromTheLeft(
      [&] { pressUntilLogged([&] { click(canvas.centreOf(settingsScreen::backButton())); }, kBackLine, 1); }));
  EXPECT_TRUE(waitForLog("[QZUI_USER] Back Button Pressed"));
  ASSERT_NO_FATAL_FAILURE(openSettings());
  EXPECT_TRUE(slidesInFromTheLeft([&] { pressUntilLogged([&] { key({"Escape"}); }, kBackLine, 2); }));
  ASSERT_TRUE(waitForConnectScreen());
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

}  // namespace
}  // namespace qze2e
