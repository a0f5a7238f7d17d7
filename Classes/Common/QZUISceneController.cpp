/*
 * Routes numeric codes between the running screen, the current flow state and the session model. A
 * user request passes through dispatchRequest to the state and then goes on to the model, whose
 * answer is returned; a query skips the state. Board events go to the state alone, and view
 * updates go to the screen the factory calls current. start() has to come first: until it sets
 * state_, requests reach only the model, and board events and opened files are dropped.
 */
#include "Classes/Common/QZUISceneController.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"
#include "Classes/Common/QZUISceneFactory.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "platform/cocos/CCDirector.h"

namespace qz_client_ui {

QZUISceneController::QZUISceneController() : model_(std::make_unique<QZUIQuillmarkModel>()) {}

// The body runs before model_ is destroyed, so the model no longer has this object as its receiver
// while it is torn down.
QZUISceneController::~QZUISceneController() { QZUIQuillmarkModel::setReceiver(nullptr); }

bool QZUISceneController::start() {
  // Made before anything else changes, so a failure returns with state_ still null and no receiver
  // set.
  cocos2d::Scene* scene = QZUISceneControllerStateConnectScene::createConnectScreen(this);
  if (scene == nullptr) return false;
  state_ = QZUISceneControllerStateConnectScene::getInstance();
  QZUIQuillmarkModel::setReceiver(this);
  model_->getUIFrameModel().init(model_.get());
  // With `initial` true the connect state only sends its first update to the screen made above;
  // showing that screen is left to runWithScene below.
  state_->entry(this, E_QZUI_SCENE_TRANSITION_NONE, true);
  cocos2d::Director::getInstance()->runWithScene(scene);
  return true;
}

void QZUISceneController::changeState(QZUISceneControllerState* from, QZUISceneControllerState* to, int transition) {
  if (from == nullptr || to == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneController::changeState");
    return;
  }
  // The outgoing state exits while its own screen is still the current one, so its last updates
  // reach that screen.
  from->exit(this);
  // Set before entry, because entry may itself call changeState: a board screen that cannot be
  // made leads straight to the connect state. Assigning afterwards, or touching state_ after
  // entry, would undo that inner change.
  state_ = to;
  to->entry(this, transition, false);
}

void QZUISceneController::restoreState(QZUISceneControllerState* state) { state_ = state; }

bool QZUISceneController::notifyUpdateEvent(int requestCode, QZUIControlParam* param) {
  // The state acts first, so for a start request the board nodes are created before the model
  // hears of it, and for a stop request they are released before it. A handler may have replaced
  // state_ by the time the model is called.
  if (state_ != nullptr) dispatchRequest(requestCode);
  return model_->update(requestCode, param);
}

// Needs a non-null state_, which notifyUpdateEvent checks.
void QZUISceneController::dispatchRequest(int requestCode) {
  switch (requestCode) {
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START:
      state_->receiveUserStart(this);
      break;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP:
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT:
      state_->receiveUserStop(this);
      break;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING:
      state_->receiveUserConnectAcceptedWarning(this);
      break;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_LICENSE:
      state_->receiveUserLicense(this);
      break;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK:
      state_->receiveUserBack(this);
      break;
    case E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SHOW_SETTING:
      state_->receiveUserSetting(this);
      break;
    // Other requests, such as a pen colour, do not concern the flow and go only to the model.
    default:
      break;
  }
}

bool QZUISceneController::notifyGetEvent(int queryCode, QZUIControlParam* param) {
  if (param == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneController::notifyGetEvent");
    return false;
  }
  return model_->get(queryCode, param);
}

void QZUISceneController::notifyViewEvent(int viewUpdateCode, QZUIViewParam* param) {
  // Looked up on each call, so during a state change the same call reaches the old screen first
  // and the new one once the factory has made it.
  QZUIScene* scene = QZUISceneFactory::getCurrentScene();
  if (scene != nullptr) scene->updateView(viewUpdateCode, param);
}

void QZUISceneController::notifyKrtEvent(int event) {
  if (state_ == nullptr) return;
  switch (event) {
    case E_QZUI_KRT_EVENT_CONNECT_OK:
      state_->receiveKrtConnectOK(this);
      break;
    case E_QZUI_KRT_EVENT_CONNECT_CLIENT_INCOMPATIBLE:
      state_->receiveKrtConnectClientIncompatible(this);
      break;
    case E_QZUI_KRT_EVENT_CONNECT_SERVER_INCOMPATIBLE:
      state_->receiveKrtConnectServerIncompatible(this);
      break;
    case E_QZUI_KRT_EVENT_CONNECT_FAIL:
      state_->receiveKrtConnectFail(this);
      break;
    case E_QZUI_KRT_EVENT_AUTHENTICATION_FAIL:
      state_->receiveKrtAuthenticationFail(this);
      break;
    case E_QZUI_KRT_EVENT_FINISHED:
      state_->receiveKrtFinished(this);
      break;
    case E_QZUI_KRT_EVENT_CONFIG_UPDATED:
      state_->receiveKrtConfigUpdated(this);
      break;
    case E_QZUI_KRT_EVENT_SESSION_ERROR:
      state_->receiveKrtSessionError(this);
      break;
    case E_QZUI_KRT_EVENT_MAX_PARTICIPANT:
      state_->receiveKrtMaxParticipant(this);
      break;
    case E_QZUI_KRT_EVENT_VIDEO_DELAYED:
      state_->receiveKrtVideoDelayed(this);
      break;
    case E_QZUI_KRT_EVENT_CLIENT_INCOMPATIBLE:
      state_->receiveKrtClientIncompatible(this);
      break;
    case E_QZUI_KRT_EVENT_SERVER_INCOMPATIBLE:
      state_->receiveKrtServerIncompatible(this);
      break;
    default:
      break;
  }
}

void QZUISceneController::receiveOpenFile(const std::string& path) {
  if (state_ != nullptr) state_->receiveOpenFile(this, path);
}

}  // namespace qz_client_ui
