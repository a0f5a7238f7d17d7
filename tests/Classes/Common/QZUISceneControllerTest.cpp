// The scene controller's own operations: start, state changes, the way requests, queries, view
// updates and board events travel, and which requests each state would let through to the
// model. Real session model over the engine stand-in; recording screens.
#include "Classes/Common/QZUISceneController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZCCUClientConfig.h"
#include "tests/Classes/Common/SceneControllerFixture.h"

namespace {

using qztest::boardState;
using qztest::connectState;
using qztest::hasErrorLineOf;
using qztest::settingState;
using Lines = std::vector<std::string>;

using QZUISceneControllerTest = qztest::SceneControllerFixture;

// The checks sit in a view hook, which runs inside start() while the screen handles its login
// check. That is the only moment at which the order can be seen: the state is already set, but the
// director has no next scene yet.
TEST_F(QZUISceneControllerTest, StartReadiesStateModelAndSubModelsBeforeTheEntryAndRunsTheScreenLast) {
  // Shows that the hook met the login check. Without it, a start that never sent that update would
  // skip the expectations inside the hook and still pass.
  bool checked = false;
  screens_->setViewHook([&](qztest::RecordingScreen*, int code) {
    if (code != qz_client_ui::E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN) return;
    checked = true;
    EXPECT_EQ(state(), connectState());
    EXPECT_EQ(cocos2d::Director::getInstance()->getNextScene(), nullptr);
    // The menu change reaches the screen only through the UI-frame model's owner (the session
    // model) and the model's receiver (the controller).
    qz_client_ui::QZUIControlParamMenuChangeType change;
    change.type = 1;
    EXPECT_TRUE(
        controller_->getModel()->update(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MENU_CHANGE, &change));
  });
  ASSERT_TRUE(controller_->start());
  EXPECT_TRUE(checked);
  // A recording screen writes its line before it calls the hook. So 5, the login check, comes
  // first, and 3, caused by the menu change sent from inside the hook, comes after it.
  EXPECT_EQ(screens_->take(), (Lines{"+connect1", "connect1 5", "connect1 3"}));
  EXPECT_EQ(nextScene(), "connect1");  // run, not slid in
  step(kFrame);
  EXPECT_EQ(runningScene(), "connect1");
  EXPECT_EQ(designSize().width, 2048.0f);
}

// Either argument may be the null one. The refusal leaves an error line in the log, keeps the
// current state and sends nothing to a screen.
TEST_F(QZUISceneControllerTest, ChangeStateRefusesANullState) {
  start();
  // Log and journal are emptied after start(), so what is found below belongs to the two refused
  // calls.
  log_.takeLines();
  screens_->take();
  controller_->changeState(connectState(), nullptr, qz_client_ui::E_QZUI_SCENE_TRANSITION_NONE);
  controller_->changeState(nullptr, settingState(), qz_client_ui::E_QZUI_SCENE_TRANSITION_NONE);
  const std::string log = log_.takeLines();
  EXPECT_TRUE(hasErrorLineOf(log, "QZUISceneController.cpp")) << log;
  EXPECT_EQ(state(), connectState());
  EXPECT_EQ(screens_->take(), Lines{});
}

TEST_F(QZUISceneControllerTest, AQueryWithoutAParameterIsRefusedAndOthersReachTheModel) {
  start();
  log_.takeLines();
  EXPECT_FALSE(controller_->notifyGetEvent(qz_client_ui::E_QZUI_CONTROL_PARAM_GET_TYPE_IP, nullptr));
  const std::string log = log_.takeLines();
  EXPECT_TRUE(hasErrorLineOf(log, "QZUISceneController.cpp")) << log;

  // The address is written straight into the configuration and read back through the controller,
  // so a right answer must have come by way of the model.
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_SERVER_ADDRESS", "192.168.10.20");
  qz_client_ui::QZUIControlParamIPAddress address;
  EXPECT_TRUE(controller_->notifyGetEvent(qz_client_ui::E_QZUI_CONTROL_PARAM_GET_TYPE_IP, &address));
  EXPECT_EQ(address.ip, "192.168.10.20");
  // A query can come back false although a parameter was given, so the controller does not simply
  // answer true to a valid call.
  qz_client_ui::QZUIControlParamIPAddress unused;
  EXPECT_FALSE(controller_->notifyGetEvent(qz_client_ui::E_QZUI_CONTROL_PARAM_GET_TYPE_UI_FRAME_STATE, &unused));
}

TEST_F(QZUISceneControllerTest, EveryRequestReachesTheModelWhoseAnswerIsReturned) {
  start();
  log_.takeLines();
  qz_client_ui::QZUIControlParamIPAddress address;
  address.ip = "10.1.2.3";
  // The return value alone would not show that the model acted, so the stored address is read back
  // as well.
  EXPECT_TRUE(request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, &address));
  EXPECT_EQ(std::string(qz_client::QZCCUClientConfig::getInstance()->getValue(QZ_CONFIG_KEY_SERVER_ADDRESS)),
            "10.1.2.3");
  EXPECT_TRUE(request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE));
  EXPECT_FALSE(request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT));
  EXPECT_NE(log_.takeLines().find("[QZUI] type = 14"), std::string::npos);
  // Request 21 changes the state first; the model then answers it.
  EXPECT_TRUE(request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING));
  EXPECT_EQ(state(), settingState());
}

// The same update is sent to the model twice, with a change of screen in between. The model is not
// told about the new screen by the case; the controller has to pass the update to the one that is
// current.
TEST_F(QZUISceneControllerTest, ViewUpdatesFromTheModelReachWhicheverScreenIsCurrent) {
  start();
  screens_->take();
  controller_->getModel()->updateView(qz_client_ui::E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, nullptr);
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING);
  controller_->getModel()->updateView(qz_client_ui::E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, nullptr);
  // Code 2 is the top menu, seen once on each screen. Code 17 goes to the connect screen before
  // the settings screen is made, so the old screen hears of the change first.
  EXPECT_EQ(screens_->take(), (Lines{"connect1 2", "connect1 17", "+settings1", "settings1 2"}));
}

// Calls updateModel on each state directly, so a state need not be the current one to be tested.
// The codes 0 to 26 are all tried; with 6 codes listed for the connect state, the other 21 must be
// refused there.
TEST_F(QZUISceneControllerTest, EachStateLetsItsOwnRequestsThroughToTheModel) {
  struct Case {
    qz_client_ui::QZUISceneControllerState* state;
    const char* refusal;
    // The request codes that the state passes on; a code not listed here must be refused.
    std::vector<int> through;
  };
  const Case cases[] = {
      {connectState(), "[QZUI] Invalid Event ConnectScene :", {8, 9, 10, 11, 13, 25}},
      {settingState(), "[QZUI] Invalid Event SettingScene :", {8, 9, 10, 11, 13}},
      {boardState(), "[QZUI] Invalid Event QuillmarkScene :", {0, 2, 3, 4, 5, 6, 7, 8, 11, 13, 20}},
  };
  start();
  log_.takeLines();
  for (const Case& c : cases) {
    for (int code = 0; code <= 26; ++code) {
      SCOPED_TRACE(std::string(c.refusal) + std::to_string(code));
      const bool through = std::find(c.through.begin(), c.through.end(), code) != c.through.end();
      const bool answer = c.state->updateModel(controller_.get(), code, nullptr);
      const std::string log = log_.takeLines();
      // The line end after the code makes the match exact: without it, a search for code 2 would
      // also find a refusal of 20 or 25.
      const bool refused = log.find(c.refusal + std::to_string(code) + "\n") != std::string::npos;
      EXPECT_EQ(refused, !through) << log;
      // A refused request must answer false. For a code let through, the answer is not checked,
      // since the model gets a null parameter and may turn it down itself.
      if (!through) {
        EXPECT_FALSE(answer);
      }
    }
  }
}

TEST_F(QZUISceneControllerTest, BoardEventsReachTheCurrentStateOnly) {
  start();
  // Returns with the engine silent and the connection still pending, so the events meet the
  // connect state in the middle of connecting.
  startConnecting();
  screens_->take();
  controller_->notifyKrtEvent(qz_client_ui::E_QZUI_KRT_EVENT_NONE);
  controller_->notifyKrtEvent(-1);
  controller_->notifyKrtEvent(qz_client_ui::E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE);
  // All lines belong to connect1 and none starts with "+", so the events made no other screen.
  EXPECT_EQ(screens_->take(), (Lines{"connect1 18", "connect1 15", "connect1 14", "connect1 11"}));
}

}  // namespace
