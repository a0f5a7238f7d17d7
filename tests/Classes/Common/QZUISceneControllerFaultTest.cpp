// Faults of the scene flow: a session that cannot reach its board screen is stopped, and a
// screen that cannot be made leaves the flow on a screen that works. Real session model and
// control unit over the engine stand-in; recording screens, a chosen kind made to fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUISceneController.h"
#include "tests/Classes/Common/SceneControllerFixture.h"
#include "tests/client/standin/BringToCasting.h"

namespace {

using qztest::boardState;
using qztest::connectState;
using qztest::hasErrorLineOf;
using qztest::ScreenKind;
using qztest::settingState;
using Lines = std::vector<std::string>;

using QZUISceneControllerFaultTest = qztest::SceneControllerFixture;

TEST_F(QZUISceneControllerFaultTest, ConnectionSuccessWithoutNodesStopsTheSession) {
  start();
  screens_->take();
  log_.takeLines();
  // The control unit reaches casting with no attempt of the connect screen behind it.
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_TRUE(runUntil([this] { return screens_->has("connect1 6"); }));
  EXPECT_EQ(screens_->take(), (Lines{"connect1 18", "connect1 15", "connect1 15", "connect1 14", "connect1 6"}));
  EXPECT_TRUE(hasErrorLineOf(log_.takeLines(), "QZUISceneControllerStateConnectScene.cpp"));
  EXPECT_EQ(state(), connectState());
  EXPECT_TRUE(waitForIdle());
}

TEST_F(QZUISceneControllerFaultTest, AnAcceptedWarningWithoutNodesStopsTheSession) {
  start();
  ASSERT_TRUE(connectWithAnswer(209));
  // This attempt's nodes are gone before the user answers the warning.
  event(qz_client_ui::E_QZUI_KRT_EVENT_FINISHED);
  ASSERT_TRUE(holdsNoNode());
  ASSERT_TRUE(casting());
  screens_->take();
  log_.takeLines();

  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING);
  settle();
  EXPECT_EQ(screens_->take(), (Lines{"connect1 15", "connect1 14", "connect1 6"}));
  EXPECT_TRUE(hasErrorLineOf(log_.takeLines(), "QZUISceneControllerStateConnectScene.cpp"));
  EXPECT_EQ(state(), connectState());
  EXPECT_TRUE(waitForIdle());
}

TEST_F(QZUISceneControllerFaultTest, AnAcceptedWarningWhileNotCastingStopsTheControlUnit) {
  start();
  startConnecting();
  event(qz_client_ui::E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE);
  screens_->take();
  ASSERT_FALSE(casting());

  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING);
  settle();
  EXPECT_EQ(screens_->take(), (Lines{"connect1 6"}));
  EXPECT_TRUE(holdsNoNode());
  // Not left connecting (or reconnecting) to come back later to a screen without nodes.
  EXPECT_TRUE(waitForIdle());
}

TEST_F(QZUISceneControllerFaultTest, ABoardScreenThatCannotBeMadeEndsTheSessionOnANewConnectScreen) {
  screens_->setFailing(ScreenKind::kBoard, true);
  start();
  screens_->take();
  log_.takeLines();
  ASSERT_TRUE(connectWithAnswer(209));
  screens_->take();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING);
  EXPECT_EQ(nextScene(), "connect2");
  settle();

  // The board exit's 16 and 17 go to the old connect screen, which ignores them.
  EXPECT_EQ(screens_->take(), (Lines{"connect1 17", "connect1 16", "connect1 17", "+connect2", "connect2 5",
                                     "connect2 6", "status bar on"}));
  EXPECT_TRUE(hasErrorLineOf(log_.takeLines(), "QZUISceneControllerStateQuillmarkScene.cpp"));
  EXPECT_EQ(state(), connectState());
  EXPECT_EQ(runningScene(), "connect2");
  EXPECT_TRUE(holdsNoNode());
  EXPECT_EQ(designSize().width, 2048.0f);
  EXPECT_EQ(designSize().height, 1536.0f);
  EXPECT_TRUE(waitForIdle());

  // The new connect screen works: the next attempt reaches the board.
  screens_->setFailing(ScreenKind::kBoard, false);
  ASSERT_TRUE(connectWithAnswer(200));
  EXPECT_EQ(runningScene(), "board1");
}

TEST_F(QZUISceneControllerFaultTest, ASettingsScreenThatCannotBeMadeLeavesTheConnectScreenInCharge) {
  screens_->setFailing(ScreenKind::kSetting, true);
  start();
  screens_->take();
  log_.takeLines();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
  EXPECT_EQ(nextScene(), "");
  settle();

  EXPECT_EQ(screens_->take(), (Lines{"connect1 17"}));
  const std::string log = log_.takeLines();
  EXPECT_TRUE(hasErrorLineOf(log, "QZUISceneControllerStateSettingScene.cpp")) << log;
  EXPECT_NE(log.find("[QZUI] ERROR Failed to create QZUISettingScene"), std::string::npos);
  EXPECT_EQ(state(), connectState());
  EXPECT_EQ(runningScene(), "connect1");

  ASSERT_TRUE(connectWithAnswer(200));
  EXPECT_EQ(runningScene(), "board1");
}

TEST_F(QZUISceneControllerFaultTest, NoConnectScreenAtStartUpRunsNothing) {
  screens_->setFailing(ScreenKind::kConnect, true);
  EXPECT_FALSE(controller_->start());
  const std::string log = log_.takeLines();
  EXPECT_TRUE(hasErrorLineOf(log, "QZUISceneControllerStateConnectScene.cpp")) << log;
  EXPECT_NE(log.find("[QZUI] ERROR Failed to create QZUIConnectScene"), std::string::npos);
  EXPECT_EQ(nextScene(), "");
  EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(QZUISceneControllerFaultTest, NoConnectScreenOnTheWayBackIsLogged) {
  start();
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
  settle();
  screens_->take();
  log_.takeLines();
  screens_->setFailing(ScreenKind::kConnect, true);
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK);
  const std::string log = log_.takeLines();
  EXPECT_TRUE(hasErrorLineOf(log, "QZUISceneControllerStateConnectScene.cpp")) << log;
  EXPECT_NE(log.find("[QZUI] ERROR Failed to create QZUIConnectScene"), std::string::npos);
  EXPECT_EQ(screens_->take(), (Lines{"settings1 17"}));
}

}  // namespace
