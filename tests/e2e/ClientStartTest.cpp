// Starting the real client: the connect screen as the user first sees it, in a 4:3 and a 16:9
// window, and a stored address in its field right after the start.
#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

struct ScreenForm {
  const char* name;
  int screenWidth;
  int screenHeight;
  int windowWidth;
  int windowHeight;
};

const Rgb kScreenGrey = {0x4C, 0x4C, 0x4C};
const Rgb kConnectDisabledFace = {0x5B, 0x6E, 0x8F};

void PrintTo(const ScreenForm& form, std::ostream* out) { *out << form.name; }

bool isGrey(const Rgb& colour) { return near(colour, kScreenGrey); }
bool isDark(const Rgb& colour) { return colour.size() == 3 && colour[0] + colour[1] + colour[2] < 150; }

class ClientStartTest : public ClientFixture, public ::testing::WithParamInterface<ScreenForm> {
 protected:
  ClientSetup form() const {
    ClientSetup setup;
    setup.screenWidth = GetParam().screenWidth;
    setup.screenHeight = GetParam().screenHeight;
    setup.windowWidth = GetParam().windowWidth;
    setup.windowHeight = GetParam().windowHeight;
    return setup;
  }

  // Waits until the connect screen is drawn: its grey canvas left of the pictures.
  std::optional<qztest::Screenshot> connectScreenShown(const std::string& name) {
    if (!waitForColour(name, connectCanvas().toWindow(300, 700), isGrey)) return std::nullopt;
    return screenshot(name);
  }
};

TEST_P(ClientStartTest, TheConnectScreenOpensWithConnectInItsDisabledLookAndNoStatusLine) {
  ASSERT_NO_FATAL_FAILURE(launch(form()));
  const WindowGeometry shape = geometry();
  EXPECT_EQ(shape.width, GetParam().windowWidth);
  EXPECT_EQ(shape.height, GetParam().windowHeight);
  const ShowAllMapping canvas = connectCanvas();
  std::optional<qztest::Screenshot> shot = connectScreenShown(std::string("start-") + GetParam().name);
  ASSERT_TRUE(shot) << "no connect screen";

  // Connect's face left of its text, in the muted disabled blue.
  const DesignRect connect = connectScreen::connectButton();
  const WindowPoint face = canvas.toWindow(connect.x + 40, connect.centreY());
  EXPECT_TRUE(near(colourAt(*shot, face), kConnectDisabledFace)) << describe(colourAt(*shot, face));
  // No status text: the status line's strip is all canvas.
  const DesignRect statusStrip{connectScreen::statusLineX() - 700, 1536 - connectScreen::statusLineYFromBottom() - 24,
                               1400, 48};
  EXPECT_EQ(countPixels(*shot, canvas, statusStrip, [](const Rgb& c) { return !isGrey(c); }), 0);
  // The empty address field shows only its pale placeholder, no dark text.
  EXPECT_EQ(countPixels(*shot, canvas, connectScreen::addressField(), isDark), 0);
}

TEST_P(ClientStartTest, AStoredAddressIsInTheAddressFieldRightAfterTheStart) {
  ClientSetup setup = form();
  setup.storedAddress = kBoardAddress;
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  const ShowAllMapping canvas = connectCanvas();
  const DesignRect field = connectScreen::addressField();
  // Dark text in the white field of a drawn screen (a screen not yet drawn is all black).
  int darkPixels = 0;
  EXPECT_TRUE(qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot(std::string("stored-address-") + GetParam().name);
        if (!shot || !isGrey(colourAt(*shot, canvas.toWindow(300, 700)))) return false;
        darkPixels = countPixels(*shot, canvas, field, isDark);
        return darkPixels > 30;
      },
      std::chrono::seconds(10)))
      << darkPixels << " dark pixels in the address field";
}

INSTANTIATE_TEST_SUITE_P(Forms, ClientStartTest,
                         ::testing::Values(ScreenForm{"4x3", 1280, 1024, 800, 600},
                                           ScreenForm{"16x9", 1920, 1080, 800, 450}),
                         [](const ::testing::TestParamInfo<ScreenForm>& info) { return info.param.name; });

}  // namespace
}  // namespace qze2e
