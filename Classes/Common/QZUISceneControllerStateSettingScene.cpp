/*
 * Moves the flow between the settings screen and the connect screen and sorts the requests that
 * arrive while settings are shown. The single instance keeps no data, so each call works only on
 * the controller it is given. Entering builds the screen through the scene factory, and a failure
 * there hands the flow back to the connect state. Leaving sends the shown screen an exit update.
 */
#include "Classes/Common/QZUISceneControllerStateSettingScene.h"

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"
#include "Classes/Common/QZUISceneFactory.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

QZUISceneControllerStateSettingScene* QZUISceneControllerStateSettingScene::getInstance() {
  static QZUISceneControllerStateSettingScene* const instance = new QZUISceneControllerStateSettingScene();
  return instance;
}

void QZUISceneControllerStateSettingScene::receiveUserBack(QZUISceneController* controller) {
  controller->changeState(this, QZUISceneControllerStateConnectScene::getInstance(),
                          E_QZUI_SCENE_TRANSITION_SLIDE_IN_LEFT);
}

// The path is not used here. The state changes first, so the open-file update is sent once the
// connect state has taken over.
void QZUISceneControllerStateSettingScene::receiveOpenFile(QZUISceneController* controller, const std::string&) {
  controller->changeState(this, QZUISceneControllerStateConnectScene::getInstance(),
                          E_QZUI_SCENE_TRANSITION_SLIDE_IN_LEFT);
  sendViewUpdates(controller, {E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE});
}

bool QZUISceneControllerStateSettingScene::updateModel(QZUISceneController* controller, int requestCode,
                                                       QZUIControlParam* param) {
  // The list names the address, passcode and session requests, which this screen does not serve.
  // The upload quality switch is not among them.
  return passToModel(controller, requestCode, param,
                     {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT},
                     QZ_LOG_INFO, "[QZUI] Invalid Event SettingScene :");
}

void QZUISceneControllerStateSettingScene::entry(QZUISceneController* controller, int transition, bool initial) {
  // An initial entry builds no scene and only sends the login check.
  if (initial) {
    sendViewUpdates(controller, {E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN});
    return;
  }
  cocos2d::Scene* scene = QZUISceneFactory::createSettingScene(controller);
  if (scene == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneControllerStateSettingScene::entry");
    QZLogger::getInstance()->logAt(QZ_LOG_INFO, "qz_client_ui::QZUISceneControllerStateSettingScene::entry", __LINE__,
                                   "[QZUI] ERROR Failed to create QZUISettingScene");
    // A failed make leaves the factory's current scene as it was, so restoring the connect state
    // keeps state and screen in step.
    controller->restoreState(QZUISceneControllerStateConnectScene::getInstance());
    return;
  }
  showScene(scene, transition);
}

void QZUISceneControllerStateSettingScene::exit(QZUISceneController* controller) {
  sendViewUpdates(controller, {E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE});
}

}  // namespace qz_client_ui
