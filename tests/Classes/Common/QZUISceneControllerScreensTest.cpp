// The scene flow with the program's own screens (their view updates recorded on the way): a
// whole visit of the board and back, the settings screen, the board's own answers to board
// events and opened files, and the faults that end on a connect screen. Real session model and
// control unit over the engine stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUISceneFactory.h"
#include "Classes/View/QZUIConnectScene.h"
#include "Classes/View/QZUIHistoryItemLayer.h"
#include "Classes/View/QZUIQuillmarkScene.h"
#include "Classes/View/QZUISettingScene.h"
#include "client/QZCCUClientConfig.h"
#include "tests/Classes/Common/SceneControllerFixture.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace {

using qz_client_ui::QZUIConnectScene;
using qztest::boardState;
using qztest::connectState;
using qztest::ScreenKind;
using qztest::settingState;
using Lines = std::vector<std::string>;

// Runs the controller with the program's own three screens behind recording faces. A case finds
// the current screen with current(), drives it by taps or by its methods, and lets frames run
// before it looks at the result. The stored address and history are the same at the start of each
// case.
class QZUISceneControllerScreensTest : public qztest::SceneControllerFixture {
 protected:
  void SetUp() override {
    // The base goes first: it creates screens_, which the loop at the end of this method uses.
    SceneControllerFixture::SetUp();
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
    config->setValue("QZ_SERVER_ADDRESS", "10.0.0.1");
    const char* const history[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "", ""};
    // Writes the keys QZ_IP_HISTORY_1 to QZ_IP_HISTORY_5. The last two are written as empty
    // strings, so an entry saved by an earlier case in the same process cannot turn up in a
    // history list.
    for (int i = 0; i < 5; ++i) config->setValue(("QZ_IP_HISTORY_" + std::to_string(i + 1)).c_str(), history[i]);
    for (ScreenKind kind : {ScreenKind::kConnect, ScreenKind::kSetting, ScreenKind::kBoard}) {
      // Has to happen before start(), because a screen that is already made is not replaced.
      screens_->useOwnScreen(kind);
    }
  }

  template <class Screen>
  static Screen* current() {
    // Null both when the current screen is a recording one and when it is a screen of another
    // type, so a case can use the cast to check which screen it is on.
    return dynamic_cast<Screen*>(qztest::RecordingScreens::currentOwnScreen());
  }

  template <class Screen>
  static bool runs(Screen* screen) {
    // The screen is a child of the cocos scene, so its parent is compared. While a slide runs, the
    // director's running scene is the transition, and this stays false until the slide is over.
    return screen != nullptr && cocos2d::Director::getInstance()->getRunningScene() == screen->getParent();
  }

  // The running connect screen, once its stored address is in.
  QZUIConnectScene* connectScreen() {
    step(0.2f);
    return current<QZUIConnectScene>();
  }

  // The user types the address and the passcode and taps Connect; the engine accepts.
  bool connectAs(QZUIConnectScene* screen, const std::string& address) {
    screen->getAddressInput()->setText(address);
    screen->getPasscodeInput()->getInputBox()->setText("p4ss");
    // The text event is sent by hand once both inputs are filled. If the button is still disabled
    // after it, the method returns false without tapping.
    qz_client_ui::QZUIControlParamTextEvent changed;
    changed.event = qz_client_ui::QZUIControlParamTextEvent::kTextChanged;
    screen->notifyQZUI(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT, &changed);
    if (!screen->getConnectButton()->isEnabled()) return false;
    // The engine's answers are scripted before the tap that starts the connection: connected with
    // 200, then started with the text CAST-A.
    qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                             qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
    tap(screen->getConnectButton());
    // Returns as soon as the state is the board's. The change of scene may still be going on, so
    // callers settle() before they look at the running scene.
    return runUntil([this] { return state() == boardState(); });
  }

  // A tap in the window on the middle of `node`.
  void tap(cocos2d::Node* node) {
    // The middle is taken in the node's own space, (50, 20) for a node of 100 x 40, and then
    // turned into world space. convertToUI flips the y axis, because touches count from the top of
    // the window and world space from the bottom.
    const cocos2d::Vec2 middle =
        node->convertToWorldSpace(cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    finger_.tap(cocos2d::Director::getInstance()->convertToUI(middle));
  }

  static Lines historyRows(QZUIConnectScene* screen) {
    Lines rows;
    for (cocos2d::ui::Widget* item : screen->getHistoryLayer()->getListView()->getItems()) {
      // The list holds wrapper widgets; the row itself is the child named "HistoryLayer". Items
      // without such a child are left out of the result.
      auto* row = dynamic_cast<qz_client_ui::QZUIHistoryItemLayer*>(item->getChildByName("HistoryLayer"));
      if (row != nullptr) rows.push_back(row->getIpAddress());
    }
    return rows;
  }

  qztest::TouchDriver finger_;
};

TEST_F(QZUISceneControllerScreensTest, AVisitOfTheBoardEndsOnANewConnectScreenWithTheAddressAndTheNewHistory) {
  start();
  QZUIConnectScene* first = connectScreen();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getAddressInput()->getText(), "10.0.0.1");
  ASSERT_TRUE(connectAs(first, "10.0.0.3"));
  settle();
  EXPECT_TRUE(runs(current<qz_client_ui::QZUIQuillmarkScene>()));

  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT);
  settle();
  QZUIConnectScene* next = connectScreen();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(runs(next));
  EXPECT_EQ(next->getAddressInput()->getText(), "10.0.0.3");
  EXPECT_EQ(historyRows(next), (Lines{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
  EXPECT_TRUE(waitForIdle());
}

TEST_F(QZUISceneControllerScreensTest, ABoardScreenThatCannotBeMadeEndsOnAConnectScreenShowingTheFailure) {
  // Only the board fails; connect screens can still be made, both the first one and the one that
  // shows the failure.
  screens_->setFailing(ScreenKind::kBoard, true);
  start();
  QZUIConnectScene* first = connectScreen();
  ASSERT_NE(first, nullptr);
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                           qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  first->getAddressInput()->setText("10.0.0.2");
  first->getPasscodeInput()->getInputBox()->setText("p4ss");
  first->connectServer();
  // The first screen may be released during these frames, so its pointer is only compared here and
  // not used again.
  ASSERT_TRUE(runUntil([&] { return current<QZUIConnectScene>() != first; }));
  settle();

  QZUIConnectScene* next = connectScreen();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(runs(next));
  EXPECT_EQ(state(), connectState());
  EXPECT_EQ(next->getStatusLabel(0)->getTag(), 19);
  EXPECT_TRUE(next->getStatusLabel(0)->isVisible());
  // The failed entry must leave the design size at the 2048 x 1536 that the fixture set.
  EXPECT_EQ(designSize().width, 2048.0f);
  EXPECT_EQ(designSize().height, 1536.0f);
  EXPECT_TRUE(waitForIdle());
}

TEST_F(QZUISceneControllerScreensTest, ASettingsScreenThatCannotBeMadeLeavesTheConnectScreenUsable) {
  screens_->setFailing(ScreenKind::kSetting, true);
  start();
  QZUIConnectScene* screen = connectScreen();
  ASSERT_NE(screen, nullptr);
  tap(screen->getInfoButton());
  settle();
  // It must be the same object as before the tap, not a second connect screen, and it must still
  // be running.
  EXPECT_EQ(current<QZUIConnectScene>(), screen);
  EXPECT_TRUE(runs(screen));
  EXPECT_EQ(state(), connectState());

  // Connecting from that same screen shows that the failed change left neither the state nor the
  // screen half switched.
  ASSERT_TRUE(connectAs(screen, "10.0.0.2"));
  settle();
  EXPECT_TRUE(runs(current<qz_client_ui::QZUIQuillmarkScene>()));
}

TEST_F(QZUISceneControllerScreensTest, EscapeOnTheSettingsScreenSlidesBackToANewConnectScreen) {
  start();
  QZUIConnectScene* first = connectScreen();
  ASSERT_NE(first, nullptr);
  tap(first->getInfoButton());
  settle();
  ASSERT_EQ(state(), settingState());
  EXPECT_TRUE(runs(current<qz_client_ui::QZUISettingScene>()));

  // The second argument marks the key as pressed. Dispatching the event by hand takes the place of
  // a real keyboard.
  cocos2d::EventKeyboard escape(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
  cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&escape);
  // The state has changed by the time the dispatch returns; the new scene needs the frames that
  // settle() runs.
  EXPECT_EQ(state(), connectState());
  settle();
  QZUIConnectScene* next = connectScreen();
  EXPECT_TRUE(runs(next));
  EXPECT_EQ(next->getAddressInput()->getText(), "10.0.0.1");
}

TEST_F(QZUISceneControllerScreensTest, AFileOpenedOnTheSettingsScreenIsAskedAboutOnTheConnectScreen) {
  start();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
  settle();
  ASSERT_EQ(state(), settingState());
  // The file arrives while the settings state is current. No request to go back is sent, so the
  // return to the connect screen has to come from the opened file itself.
  controller_->receiveOpenFile("/tmp/picked/report.pdf");
  settle();
  QZUIConnectScene* next = connectScreen();
  EXPECT_TRUE(runs(next));
  EXPECT_NE(next->getUploadDialog(), nullptr);
}

TEST_F(QZUISceneControllerScreensTest, ConfigUpdatedOnTheBoardRefreshesItsMenus) {
  start();
  ASSERT_TRUE(connectWithAnswer(200));
  // Drops the lines written while connecting, so that the comparison below sees only what the
  // event caused.
  screens_->take();
  event(qz_client_ui::E_QZUI_KRT_EVENT_CONFIG_UPDATED);
  // The board asks for the operation state; the model answers with the top and bottom menus.
  EXPECT_EQ(screens_->take(), (Lines{"board1 4", "board1 2", "board1 1"}));
}

TEST_F(QZUISceneControllerScreensTest, AFileOpenedOnTheBoardIsConfirmedThere) {
  start();
  ASSERT_TRUE(connectWithAnswer(200));
  screens_->take();
  controller_->receiveOpenFile("/tmp/picked/report.pdf");
  // The path is part of the journal line because this view update carries a file name parameter.
  // No frame is run between the call and the checks, so the board must have its dialog and file
  // name when the call returns.
  EXPECT_EQ(screens_->take(), (Lines{"board1 19 /tmp/picked/report.pdf"}));
  auto* board = current<qz_client_ui::QZUIQuillmarkScene>();
  ASSERT_NE(board, nullptr);
  EXPECT_NE(board->getConfirmationDialog(), nullptr);
  EXPECT_EQ(board->getFileName(), "/tmp/picked/report.pdf");
}

}  // namespace
