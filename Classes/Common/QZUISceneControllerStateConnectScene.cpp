/*
 * Carries a session attempt from the connect screen to the board or back to rest. A start request
 * creates the two board nodes, and the model's later events decide their fate: success hands them
 * on by changing to the board state, a version warning keeps them until the user answers, and an
 * ending releases them before the screen is told. The handlers mostly differ in the list of view
 * updates they send, in which order counts. The state has no data of its own; what an attempt
 * holds is kept in the model.
 */
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerStateQuillmarkScene.h"
#include "Classes/Common/QZUISceneControllerStateSettingScene.h"
#include "Classes/Common/QZUISceneFactory.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "Classes/OSSpecific/QZUIStatusBar.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCApplication.h"
#include "platform/cocos/CCCallFunc.h"
#include "platform/cocos/CCDelayTime.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLViewImpl.h"
#include "platform/cocos/CCScene.h"
#include "platform/cocos/CCSequence.h"

namespace qz_client_ui {

namespace {

// Short names for the update lists below; the order inside a list is the order in which the screen
// receives the codes.
constexpr int kCheckLogin = E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN;
constexpr int kConnectFail = E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONNECT_FAIL;
constexpr int kAuthenticationFail = E_QZUI_VIEW_PARAM_UPDATE_TYPE_AUTHENTICATION_FAIL;
constexpr int kMaxParticipant = E_QZUI_VIEW_PARAM_UPDATE_TYPE_MAX_PARTICIPANT;
constexpr int kServerIncompatible = E_QZUI_VIEW_PARAM_UPDATE_TYPE_SERVER_INCOMPATIBLE;
constexpr int kClientIncompatible = E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE;
constexpr int kVersionWarning = E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING;
constexpr int kCloseDialog = E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLOSE_DIALOG;
constexpr int kHideIndicator = E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR;
constexpr int kExitScene = E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE;
constexpr int kSaveHistory = E_QZUI_VIEW_PARAM_UPDATE_TYPE_SAVE_HISTORY;
constexpr int kOpenFile = E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE;

// Half of the 0.2 seconds a slide between screens takes.
constexpr float kStatusBarDelaySeconds = 0.1f;

}  // namespace

QZUISceneControllerStateConnectScene* QZUISceneControllerStateConnectScene::getInstance() {
  // Built on the first call and reused from then on; as the object has no fields, nothing is left
  // over from an earlier attempt.
  static QZUISceneControllerStateConnectScene* const instance = new QZUISceneControllerStateConnectScene();
  return instance;
}

cocos2d::Scene* QZUISceneControllerStateConnectScene::createConnectScreen(QZUISceneController* controller) {
  cocos2d::Scene* scene = QZUISceneFactory::createConnectScene(controller);
  // Only logs; the caller decides what a missing screen means. start() returns false, while
  // entry() ends the program.
  if (scene == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneControllerStateConnectScene::createConnectScreen");
    QZLogger::getInstance()->logAt(QZ_LOG_INFO,
                                   "qz_client_ui::QZUISceneControllerStateConnectScene::createConnectScreen", __LINE__,
                                   "[QZUI] ERROR Failed to create QZUIConnectScene");
  }
  return scene;
}

void QZUISceneControllerStateConnectScene::endWithoutConnectScreen() {
  QZLogger::getInstance()->logAt(QZ_LOG_FATAL,
                                 "qz_client_ui::QZUISceneControllerStateConnectScene::endWithoutConnectScreen",
                                 __LINE__, "[QZUI] No connect screen: end application");
  // Set before the director is told to end, so the code is in place when the program finishes.
  if (cocos2d::Application* application = cocos2d::Application::getInstance()) application->setExitCode(1);
  cocos2d::Director* director = cocos2d::Director::getInstance();
  // The cast also gives null when there is no view at all, so that case takes the plain end()
  // below.
  if (auto* view = dynamic_cast<cocos2d::GLViewImpl*>(director->getOpenGLView())) {
    view->endDirector();
  } else {
    director->end();
  }
}

// The session cannot reach the board screen: the control unit stops, what is held goes and the
// screen shows the connection failure.
void QZUISceneControllerStateConnectScene::abandonAttempt(QZUISceneController* controller) {
  // The model is told to stop while it still holds the nodes; they are released only afterwards.
  stopSession(controller);
  releaseNodes(controller);
  sendViewUpdates(controller, {kHideIndicator, kCloseDialog, kConnectFail});
}

void QZUISceneControllerStateConnectScene::receiveUserStop(QZUISceneController* controller) {
  // No stopSession here: notifyUpdateEvent hands the same request, 11 or 13, to the model as soon
  // as this returns.
  releaseNodes(controller);
}

void QZUISceneControllerStateConnectScene::receiveUserStart(QZUISceneController* controller) {
  // Runs before the model receives the start request, so the nodes are in place when the attempt
  // begins. Whether both were really made is not checked here but by holdsNodes, before the change
  // to the board.
  controller->getModel()->createQZNode();
  controller->getModel()->createStrokeNode();
}

void QZUISceneControllerStateConnectScene::receiveUserConnectAcceptedWarning(QZUISceneController* controller) {
  // Checked before the connection, because the board screen is built from both nodes and cannot be
  // entered without them. Time has passed since the warning was shown, so neither the nodes nor
  // the connection are taken for granted.
  if (!holdsNodes(controller)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneControllerStateConnectScene::receiveUserConnectAcceptedWarning");
    abandonAttempt(controller);
  } else if (controller->getModel()->isConnectedQZServer()) {
    controller->changeState(this, QZUISceneControllerStateQuillmarkScene::getInstance(),
                            E_QZUI_SCENE_TRANSITION_SLIDE_IN_RIGHT);
  } else {
    // The cast went away while the warning was shown; the control unit may still be trying.
    stopSession(controller);
    // The same steps as abandonAttempt, except that the indicator and dialog updates are not sent.
    releaseNodes(controller);
    sendViewUpdates(controller, {kConnectFail});
  }
}

void QZUISceneControllerStateConnectScene::receiveKrtConnectOK(QZUISceneController* controller) {
  // Sent first because both outcomes need them, and because after changeState the current screen
  // would no longer be the connect screen.
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator});
  if (!holdsNodes(controller)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneControllerStateConnectScene::receiveKrtConnectOK");
    abandonAttempt(controller);
    return;
  }
  controller->changeState(this, QZUISceneControllerStateQuillmarkScene::getInstance(),
                          E_QZUI_SCENE_TRANSITION_SLIDE_IN_RIGHT);
}

// The nodes stay: the user accepts the warning (request 12) or declines it (request 11).
void QZUISceneControllerStateConnectScene::receiveKrtConnectClientIncompatible(QZUISceneController* controller) {
  // The state does not change and nothing is released, so accepting the warning can still lead to
  // the board with the same nodes.
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kVersionWarning});
}

void QZUISceneControllerStateConnectScene::receiveKrtConnectServerIncompatible(QZUISceneController* controller) {
  // The same code as for the client case and no parameter, so the update alone does not tell the
  // screen which side is incompatible.
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kVersionWarning});
}

void QZUISceneControllerStateConnectScene::receiveKrtConnectFail(QZUISceneController* controller) {
  // Unlike abandonAttempt this sends no stop to the model, which reported the event itself. The
  // history is not saved either, whereas the authentication, participant and version outcomes do
  // save it.
  releaseNodes(controller);
  sendViewUpdates(controller, {kHideIndicator, kCloseDialog, kConnectFail});
}

void QZUISceneControllerStateConnectScene::receiveKrtAuthenticationFail(QZUISceneController* controller) {
  releaseNodes(controller);
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kCloseDialog, kAuthenticationFail});
}

void QZUISceneControllerStateConnectScene::receiveKrtFinished(QZUISceneController* controller) {
  // An end without a status: the screen only drops its indicator and dialog.
  releaseNodes(controller);
  sendViewUpdates(controller, {kHideIndicator, kCloseDialog});
}

void QZUISceneControllerStateConnectScene::receiveKrtConfigUpdated(QZUISceneController* controller) {
  // Not an end of the attempt, so the nodes stay and only the indicator goes.
  sendViewUpdates(controller, {kHideIndicator});
}

void QZUISceneControllerStateConnectScene::receiveKrtSessionError(QZUISceneController* controller) {
  releaseNodes(controller);
  sendViewUpdates(controller, {kHideIndicator, kCloseDialog});
}

void QZUISceneControllerStateConnectScene::receiveKrtMaxParticipant(QZUISceneController* controller) {
  releaseNodes(controller);
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kCloseDialog, kMaxParticipant});
}

void QZUISceneControllerStateConnectScene::receiveKrtVideoDelayed(QZUISceneController* controller) {
  // Here a late video only hides the indicator; the board state shows a notice for the same event.
  sendViewUpdates(controller, {kHideIndicator});
}

void QZUISceneControllerStateConnectScene::receiveKrtServerIncompatible(QZUISceneController* controller) {
  // Final, unlike receiveKrtConnectServerIncompatible: the nodes go and the user gets a status,
  // not a warning that could be accepted.
  releaseNodes(controller);
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kCloseDialog, kServerIncompatible});
}

void QZUISceneControllerStateConnectScene::receiveKrtClientIncompatible(QZUISceneController* controller) {
  releaseNodes(controller);
  sendViewUpdates(controller, {kSaveHistory, kHideIndicator, kCloseDialog, kClientIncompatible});
}

void QZUISceneControllerStateConnectScene::receiveUserSetting(QZUISceneController* controller) {
  // The nodes are left as they are; changeState sends this screen its exit update before the
  // settings state is entered.
  controller->changeState(this, QZUISceneControllerStateSettingScene::getInstance(),
                          E_QZUI_SCENE_TRANSITION_SLIDE_IN_RIGHT);
}

void QZUISceneControllerStateConnectScene::receiveUserBack(QZUISceneController*) {
  QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUISceneControllerStateConnectScene::receiveUserBack",
                                 __LINE__, "[QZUI] End Application");
  // A normal end: the exit code is left alone, unlike in endWithoutConnectScreen.
  cocos2d::Director::getInstance()->end();
}

// The connect screen asks whether to send the file; the path itself is not kept.
void QZUISceneControllerStateConnectScene::receiveOpenFile(QZUISceneController* controller, const std::string&) {
  sendViewUpdates(controller, {kOpenFile});
}

bool QZUISceneControllerStateConnectScene::updateModel(QZUISceneController* controller, int requestCode,
                                                       QZUIControlParam* param) {
  // A request that belongs to the board, such as a pen colour, is refused here with an INFO line;
  // the board state logs its refusals as WARN.
  return passToModel(controller, requestCode, param,
                     {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_HISTORY},
                     QZ_LOG_INFO, "[QZUI] Invalid Event ConnectScene :");
}

void QZUISceneControllerStateConnectScene::entry(QZUISceneController* controller, int transition, bool initial) {
  // At start-up start() has already made the screen and will run it itself, so making or showing
  // one here would give a second screen.
  if (initial) {
    sendViewUpdates(controller, {kCheckLogin});
    return;
  }
  cocos2d::Scene* scene = createConnectScreen(controller);
  // There is no way back at this point: the previous state has already exited and this one is
  // current, so the program ends.
  if (scene == nullptr) {
    endWithoutConnectScreen();
    return;
  }
  // The action belongs to the new scene, and cocos2d holds a node's actions until the node is
  // running, so the delay does not elapse before the screen comes in.
  scene->runAction(cocos2d::Sequence::create(
      cocos2d::DelayTime::create(kStatusBarDelaySeconds),
      cocos2d::CallFunc::create([] { QZUIStatusBar::getInstance()->setVisible(true); }), nullptr));
  // Sent after the screen is made, so that the new screen gets it, and before it is shown.
  sendViewUpdates(controller, {kCheckLogin});
  showScene(scene, transition);
}

void QZUISceneControllerStateConnectScene::exit(QZUISceneController* controller) {
  // Still reaches the connect screen, because the next state makes its own screen only in its
  // entry.
  sendViewUpdates(controller, {kExitScene});
}

}  // namespace qz_client_ui
