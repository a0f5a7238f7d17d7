// The connect screen's inputs and history list on the connect canvas in the program's window:
// which touches reach the fields and buttons with the list hidden and open, and what the user
// sees (the native box drawn over the GL picture) in a 4:3 and a 16:9 window.
#include <gtest/gtest.h>

#include <string>

#include "Classes/View/QZUIHistoryLayer.h"
#include "Classes/View/QZUIIPInputLayer.h"
#include "Classes/View/QZUIMenu.h"
#include "Classes/View/QZUIMenuItemImage.h"
#include "Classes/View/QZUIPasscodeInputLayer.h"
#include "RecordingParentView.h"
#include "client/QZCCUClientConfig.h"
#include "tests/Classes/OSSpecific/Win/ProgramWindow.h"

namespace qz_client_ui {
namespace {

const cocos2d::Color4B kScreenGrey(0x4C, 0x4C, 0x4C, 255);
const cocos2d::Color4B kWhite(255, 255, 255, 255);

struct WindowSize {
  const char* name;
  int width;
  int height;
};

// The canvas (colour frame 1) with both inputs, a full history list and the info button.
class QZUIConnectInputsDisplayTest : public ::testing::TestWithParam<WindowSize> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(program.open(GetParam().width, GetParam().height));
    const char* stored[] = {"192.168.0.10", "10.0.0.2", "board-room.example", "172.16.4.4", "10.20.30.40"};
    int key = QZ_CONFIG_KEY_IP_HISTORY_1;
    for (const char* address : stored) qz_client::QZCCUClientConfig::getInstance()->setValue(key++, address);
    canvas = QZUILayerColor::create(1, program.scene, &parent);
    ASSERT_NE(canvas, nullptr);
    program.scene->addChild(canvas);
    address = QZUIIPInputLayer::create(canvas, &parent);
    passcode = QZUIPasscodeInputLayer::create(canvas, &parent);
    QZUIMenu* menu = QZUIMenu::create(27, canvas, &parent);
    ASSERT_NE(menu, nullptr);
    info = QZUIMenuItemImage::create(28, menu, menu);
    history = QZUIHistoryLayer::create(canvas, &parent);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(passcode, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(history, nullptr);
    info->setCallback([this](cocos2d::Ref*) { ++infoTaps; });
    canvas->addChild(address);
    canvas->addChild(passcode);
    menu->addChild(info);
    canvas->addChild(menu);
    canvas->addChild(history);
  }

  // A click in the middle of `node`.
  void clickOn(cocos2d::Node* node) {
    cocos2d::Vec2 centre =
        node->convertToWorldSpace(cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    program.clickAtDesign(centre.x, centre.y);
  }

  // Outlives the window, whose end still reports a focused box's editing end to the views.
  qztest::RecordingParentView parent;
  qztest::ProgramWindow program;
  QZUILayerColor* canvas = nullptr;
  QZUIIPInputLayer* address = nullptr;
  QZUIPasscodeInputLayer* passcode = nullptr;
  QZUIMenuItemImage* info = nullptr;
  QZUIHistoryLayer* history = nullptr;
  int infoTaps = 0;
};

TEST_P(QZUIConnectInputsDisplayTest, WithTheListHiddenATapOnThePasscodeFieldOpensItsBox) {
  ASSERT_FALSE(history->isVisible());
  clickOn(passcode->getInputBox());
  EXPECT_TRUE(qztest::runMainLoopUntil([this] {
    QZUIInputWindow* box = passcode->getInputBox()->getImpl()->getInputWindow();
    return box != nullptr && box->isShown();
  }));
}

TEST_P(QZUIConnectInputsDisplayTest, WithTheListOpenATapOnTheInfoButtonStillFiresItAndClosesTheList) {
  history->setVisible(true);
  clickOn(info);
  EXPECT_EQ(infoTaps, 1);
  EXPECT_FALSE(history->isVisible());
}

TEST_P(QZUIConnectInputsDisplayTest, BothInputsAndTheOpenListAsTheUserSeesThem) {
  address->setText("192.168.0.10");
  passcode->getInputBox()->setText("abc");
  clickOn(address->getInputBox());
  ASSERT_TRUE(qztest::runMainLoopUntil([this] {
    QZUIInputWindow* box = address->getInputBox()->getImpl()->getInputWindow();
    return box != nullptr && box->isShown() && gtk_widget_get_mapped(box->getEditControl()->getWidget());
  }));
  history->setVisible(true);
  cocos2d::FramePixels shot =
      program.drawWindow(std::string(QZ_BINARY_DIR) + "/screenshots/connect-inputs-" + GetParam().name + ".png");
  qztest::expectPixels(shot,
                       {
                           // The canvas beside the inputs.
                           qztest::ProgramWindow::atDesign(300, 300, kScreenGrey),
                           // The address box's right end, over the field (729, 675) 521 x 81.
                           qztest::ProgramWindow::atDesign(1240, 715, kWhite),
                           // The first and the last row's right end (rows from 782, 72 high).
                           qztest::ProgramWindow::atDesign(1300, 818, kWhite),
                           qztest::ProgramWindow::atDesign(1300, 1106, kWhite),
                           // Below the list, the canvas again.
                           qztest::ProgramWindow::atDesign(1000, 1190, kScreenGrey),
                       },
                       2);
}

INSTANTIATE_TEST_SUITE_P(Windows, QZUIConnectInputsDisplayTest,
                         ::testing::Values(WindowSize{"4x3", 800, 600}, WindowSize{"16x9", 800, 450}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return info.param.name; });

}  // namespace
}  // namespace qz_client_ui
