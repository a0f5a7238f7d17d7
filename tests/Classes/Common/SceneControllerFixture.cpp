/*
 * Sets up a scene controller with recording screens, drives it frame by frame and describes the
 * director's scenes as short strings. Frames run only when a helper calls the director's main
 * loop: step() runs a fixed time, runUntil() runs until a condition holds. The waits for the
 * control unit's connection state poll without running frames. The control unit is reached through
 * its singleton, so TearDown stops it and waits for it to come to rest before the controller and
 * the screens go.
 */
#include "tests/Classes/Common/SceneControllerFixture.h"

#include <chrono>
#include <regex>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"
#include "Classes/Common/QZUISceneControllerStateQuillmarkScene.h"
#include "Classes/Common/QZUISceneControllerStateSettingScene.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/support/TestSupport.h"

namespace qztest {

namespace {

// The longest a wait may take, 10 seconds; a condition not met by then makes the wait return
// false.
constexpr std::chrono::milliseconds kLimit(10000);

qz_client::QZCCUQZControl* control() { return qz_client::QZCCUQZControl::getInstance(); }

std::string screenName(cocos2d::Node* node) {
  // Null, a transition and the program's own screens all give "(other)".
  auto* screen = dynamic_cast<RecordingScreen*>(node);
  return screen != nullptr ? screen->getName() : "(other)";
}

}  // namespace

bool hasErrorLineOf(const std::string& log, const std::string& file) {
  // `file` becomes part of the pattern, so its dot matches any character. A line with "[QZUI]
  // ERROR Classes/Common/QZUISceneController.cpp:120" matches.
  return std::regex_search(log, std::regex("\\[QZUI\\] ERROR Classes/Common/" + file + ":[0-9]+"));
}

qz_client_ui::QZUISceneControllerState* connectState() {
  return qz_client_ui::QZUISceneControllerStateConnectScene::getInstance();
}

qz_client_ui::QZUISceneControllerState* settingState() {
  return qz_client_ui::QZUISceneControllerStateSettingScene::getInstance();
}

qz_client_ui::QZUISceneControllerState* boardState() {
  return qz_client_ui::QZUISceneControllerStateQuillmarkScene::getInstance();
}

void SceneControllerFixture::SetUp() {
  qz_client::QZCCUClientConfig::getInstance();
  qz_client_ui::QZUIScreenMetrics::setInstance(&metrics_);
  qz_client_ui::QZUIDesignParam::getInstance();
  cocos2d::GLView* view = cocos2d::GLView::create();
  // Window and design size are equal, so the view scale is 1 and positions in the window need no
  // scaling.
  view->setFrameSize(2048, 1536);
  view->setDesignResolutionSize(2048, 1536, cocos2d::ResolutionPolicy::SHOW_ALL);
  cocos2d::Director::getInstance()->setOpenGLView(view);
  // Clears answers scripted by an earlier case.
  qzstandin::setOnConnect({});
  // The makers must be in place before a controller can ask for a screen, so the screens come
  // first here and go last in TearDown.
  screens_ = std::make_unique<RecordingScreens>();
  controller_ = std::make_unique<qz_client_ui::QZUISceneController>();
}

void SceneControllerFixture::TearDown() {
  control()->stop();
  EXPECT_TRUE(waitForIdle());
  controller_.reset();
  screens_.reset();
  // metrics_ belongs to the fixture and dies with it, so the pointer to it is withdrawn.
  qz_client_ui::QZUIScreenMetrics::setInstance(nullptr);
}

void SceneControllerFixture::start() {
  ASSERT_TRUE(controller_->start());
  // start() only hands the scene to the director; this frame makes it the running one.
  step(kFrame);
}

bool SceneControllerFixture::request(int requestCode, qz_client_ui::QZUIControlParam* param) {
  return controller_->notifyUpdateEvent(requestCode, param);
}

void SceneControllerFixture::step(float seconds) {
  // The small margin absorbs float rounding, so step(kFrame) runs exactly one frame and not two.
  for (float done = 0.0f; done < seconds - 0.001f; done += kFrame) cocos2d::Director::getInstance()->mainLoop(kFrame);
}

bool SceneControllerFixture::runUntil(const std::function<bool()>& condition) {
  return waitUntil(
      [&] {
        // A frame runs before each check, so the condition sees what that frame did.
        cocos2d::Director::getInstance()->mainLoop(kFrame);
        return condition();
      },
      kLimit);
}

// With 200, waits for the board state and lets the change of scene finish. Any other result waits
// for view update 13 on the latest screen. That branch needs a recording screen, since latest() is
// not set by the program's own screens, and a journal from which the line has not been taken.
bool SceneControllerFixture::connectWithAnswer(int httpResult) {
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, httpResult),
                           qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START);
  if (httpResult == 200) {
    if (!runUntil([this] { return state() == boardState(); })) return false;
    settle();
    return true;
  }
  return runUntil([this] { return screens_->has(screens_->latest()->getName() + " 13"); });
}

void SceneControllerFixture::startConnecting() {
  // With no answers scripted, the connection stays in the connecting state after the request.
  qzstandin::setOnConnect({});
  request(qz_client_ui::E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START);
  EXPECT_TRUE(waitUntil([] { return control()->getConnectionState() == qz_client::QZCCU_STATE_CONNECTING; }, kLimit));
}

bool SceneControllerFixture::holdsNodes() const {
  return controller_->getModel()->getQZNode() != nullptr && controller_->getModel()->getStrokeNode() != nullptr;
}

// Not the opposite of holdsNodes(): with just one of the two nodes held, both return false.
bool SceneControllerFixture::holdsNoNode() const {
  return controller_->getModel()->getQZNode() == nullptr && controller_->getModel()->getStrokeNode() == nullptr;
}

bool SceneControllerFixture::casting() const { return control()->isCasting(); }

bool SceneControllerFixture::waitForIdle() const {
  return waitUntil(
      [] {
        const int state = control()->getConnectionState();
        // Either state counts as at rest.
        return state == qz_client::QZCCU_STATE_IDLE || state == qz_client::QZCCU_STATE_CREATED;
      },
      kLimit);
}

cocos2d::Size SceneControllerFixture::designSize() const {
  return cocos2d::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
}

std::string SceneControllerFixture::nextScene() const {
  cocos2d::Scene* next = cocos2d::Director::getInstance()->getNextScene();
  // Empty when no scene is waiting to be run.
  if (next == nullptr) return "";
  auto* transition = dynamic_cast<cocos2d::TransitionScene*>(next);
  if (transition == nullptr) return screenName(next);
  // A slide from the right to the settings screen gives "R settings1", one from the left "L
  // settings1", and another kind of transition "? settings1".
  const char* side = dynamic_cast<cocos2d::TransitionSlideInR*>(next) != nullptr   ? "R "
                     : dynamic_cast<cocos2d::TransitionSlideInL*>(next) != nullptr ? "L "
                                                                                   : "? ";
  // The duration is added only when it is not 0.2 s, so an expected string without a suffix checks
  // the time as well.
  const std::string duration = transition->getDuration() == 0.2f ? "" : " (not 0.2 s)";
  return side + screenName(transition->getInScene()) + duration;
}

std::string SceneControllerFixture::runningScene() const {
  // While a slide runs, the running scene is the transition and the result is "(other)".
  return screenName(cocos2d::Director::getInstance()->getRunningScene());
}

}  // namespace qztest
