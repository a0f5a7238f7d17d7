// The connect screen in the program's window: Tab and Enter typed in the native boxes, and the
// screen as the user sees it in a 4:3 and a 16:9 window.
#include "Classes/View/QZUIConnectScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "RecordingController.h"
#include "tests/Classes/OSSpecific/Win/ProgramWindow.h"

namespace qz_client_ui {
namespace {

// Drives the connect screen with real key and mouse input in a program window, once per window
// shape. The fixture opens the window, adds a screen backed by a recording controller and waits
// for the stored address, so each test starts with the disk check done and the address filled in.
// Native boxes react through the main loop, which is why tests wait for a state after an input
// instead of checking at once. The last test draws the window to a picture and probes its colours.
struct WindowSize {
  const char* name;
  int width;
  int height;
};

class QZUIConnectSceneDisplayTest : public ::testing::TestWithParam<WindowSize> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(program.open(GetParam().width, GetParam().height));
    // Set before the screen is created, because the screen fetches the stored address by itself
    // shortly afterwards; the wait at the end of this method is for that.
    controller.storedAddress = "192.168.10.20";
    screen = QZUIConnectScene::create(&controller);
    ASSERT_NE(screen, nullptr);
    program.scene->addChild(screen);
    // Connect stays disabled until this check has found enough disk space, so the Enter test
    // depends on it.
    screen->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
    ASSERT_TRUE(qztest::runMainLoopUntil([this] { return screen->getAddressInput()->getText() == "192.168.10.20"; }));
  }

  QZUIInputWindow* boxOf(QZUIInputBox* field) const { return field->getImpl()->getInputWindow(); }
  QZUIInputWindow* addressBox() const { return boxOf(screen->getAddressInput()->getInputBox()); }
  QZUIInputWindow* passcodeBox() const { return boxOf(screen->getPasscodeInput()->getInputBox()); }

  // Waits until `box` is open with the keyboard focus.
  static bool editing(QZUIInputWindow* const& box) {
    return qztest::runMainLoopUntil([&box] {
      return box != nullptr && box->isShown() && gtk_widget_has_focus(box->getEditControl()->getWidget());
    });
  }

  void clickOn(cocos2d::Node* node) {
    // The node's own middle is turned into world coordinates first, so the click lands correctly
    // however deep the node sits in the tree.
    cocos2d::Vec2 centre =
        node->convertToWorldSpace(cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    program.clickAtDesign(centre.x, centre.y);
  }

  GtkWindow* window() const { return program.view->getWindow(); }

  // Declared before the window so that it is destroyed after it: members go in reverse order, and
  // the screen holds a pointer to this controller.
  qztest::RecordingController controller;
  qztest::ProgramWindow program;
  QZUIConnectScene* screen = nullptr;
};

TEST_P(QZUIConnectSceneDisplayTest, TabMovesFromTheAddressToThePasscodeAndFromAnywhereElseToTheAddress) {
  // Nothing edited: Tab on the view opens the address.
  qztest::tap(window(), GDK_KEY_Tab);
  ASSERT_TRUE(editing(addressBox()));
  qztest::tap(window(), GDK_KEY_Tab);
  ASSERT_TRUE(editing(passcodeBox()));
  // Moving on closes the box just left, so one native box at a time covers the picture.
  EXPECT_FALSE(addressBox()->isShown());
  EXPECT_TRUE(screen->getPasscodePicture()->isVisible());
  qztest::tap(window(), GDK_KEY_Tab);
  ASSERT_TRUE(editing(addressBox()));
  EXPECT_FALSE(passcodeBox()->isShown());
  EXPECT_TRUE(screen->getAddressPicture()->isVisible());
  // Still exactly the stored text: the Tab presses moved the focus and typed nothing into the
  // field.
  EXPECT_EQ(addressBox()->getEditControl()->getText(), "192.168.10.20");
}

TEST_P(QZUIConnectSceneDisplayTest, EnterTypedInThePasscodeConnectsAndLocksThePasscodeWhileConnecting) {
  clickOn(screen->getPasscodeInput()->getInputBox());
  ASSERT_TRUE(editing(passcodeBox()));
  qztest::type(window(), "s3cret");
  // The typed letters reach the screen through the main loop. Connect turning enabled shows that
  // the passcode arrived, as the address was already there.
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return screen->getConnectButton()->isEnabled(); }));
  // Drops what was recorded during set-up, so that indexes 0 to 2 below are the requests sent by
  // Enter.
  controller.requests.clear();
  qztest::tap(window(), GDK_KEY_Return);
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return controller.requests.size() >= 3; }));
  EXPECT_EQ(controller.requests[0].text, "192.168.10.20");
  EXPECT_EQ(controller.requests[1].text, "s3cret");
  EXPECT_EQ(controller.requests[2].code, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START);
  EXPECT_NE(screen->getIndicator(), nullptr);
  // Connecting closes the box but keeps its text, and the keyboard focus returns to the GL view so
  // that later keys go to the screen.
  EXPECT_FALSE(passcodeBox()->isShown());
  EXPECT_EQ(passcodeBox()->getEditControl()->getText(), "s3cret");
  EXPECT_TRUE(gtk_widget_has_focus(program.view->getGLArea()));
  // Locked until the indicator goes: a change is not reported.
  passcodeBox()->setText("");
  EXPECT_EQ(screen->getPasscodeInput()->getText(), "s3cret");
  screen->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR, nullptr);
  passcodeBox()->setText("other");
  EXPECT_EQ(screen->getPasscodeInput()->getText(), "other");
}

TEST_P(QZUIConnectSceneDisplayTest, TheScreenAsTheUserSeesIt) {
  screen->getPasscodeInput()->getInputBox()->setText("abcd");
  screen->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT, nullptr);
  // Setting the text from code is followed here by the event that typing would send; on it the
  // screen decides again whether Connect is enabled.
  QZUIControlParamTextEvent changed;
  changed.event = QZUIControlParamTextEvent::kTextChanged;
  screen->notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT, &changed);
  screen->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_AUTHENTICATION_FAIL, nullptr);
  cocos2d::FramePixels shot =
      program.drawWindow(std::string(QZ_BINARY_DIR) + "/screenshots/connect-screen-" + GetParam().name + ".png");
  const cocos2d::Color4B grey(0x4C, 0x4C, 0x4C, 255);
  const cocos2d::Color4B white(255, 255, 255, 255);
  qztest::expectPixels(shot,
                       {
                           // The canvas left of the pictures.
                           qztest::ProgramWindow::atDesign(300, 700, grey),
                           // The address field's frame right of its text (field from x 729, y 670).
                           qztest::ProgramWindow::atDesign(1200, 714, white),
                           // The passcode field's frame right of its bullets (from x 882, y 800).
                           qztest::ProgramWindow::atDesign(1180, 844, white),
                       },
                       2);
  // Connect enabled: its blue picture (menu 17 at (712, 1010), 624 x 92), left of the text.
  qztest::PixelProbe connect = qztest::ProgramWindow::atDesign(760, 1056, white);
  // The white given to the probe is not used, only its position: x 760 lies in 712 to 1336 and y
  // 1056 is the middle, 1010 + 46.
  cocos2d::Color4B button = shot.at(connect.x, connect.y);
  // Bounds instead of an exact colour, yet enough to tell the blue picture from its surroundings:
  // white fails on red (255) and the canvas grey on blue (76).
  EXPECT_GT(button.b, 200) << int(button.r) << "," << int(button.g) << "," << int(button.b);
  EXPECT_LT(button.r, 100);
}

// Both windows are 800 wide, and 600 or 450 high gives 4:3 or 16:9. The name ends up in the test's
// name and in the screenshot's file name, so the two runs do not overwrite each other's picture.
INSTANTIATE_TEST_SUITE_P(Windows, QZUIConnectSceneDisplayTest,
                         ::testing::Values(WindowSize{"4x3", 800, 600}, WindowSize{"16x9", 800, 450}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return info.param.name; });

}  // namespace
}  // namespace qz_client_ui
