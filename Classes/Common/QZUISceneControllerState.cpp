/*
 * Holds the steps that the concrete states share: swapping the running scene, releasing the board
 * nodes, stopping the session, filtering requests and sending view updates. The helpers keep no
 * data; they work on the controller passed in, reaching the model through getModel() and the
 * screen through notifyViewEvent.
 */
#include "Classes/Common/QZUISceneControllerState.h"

#include <algorithm>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUISceneController.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCTransition.h"

namespace qz_client_ui {

namespace {

constexpr float kSlideSeconds = 0.2f;

// A slide is itself a scene that carries `scene` in, so the caller can hand either result to the
// director. Any other value, including NONE, gives the plain scene.
cocos2d::Scene* wrap(cocos2d::Scene* scene, int transition) {
  switch (transition) {
    case E_QZUI_SCENE_TRANSITION_SLIDE_IN_RIGHT:
      return cocos2d::TransitionSlideInR::create(kSlideSeconds, scene);
    case E_QZUI_SCENE_TRANSITION_SLIDE_IN_LEFT:
      return cocos2d::TransitionSlideInL::create(kSlideSeconds, scene);
    default:
      return scene;
  }
}

}  // namespace

void QZUISceneControllerState::showScene(cocos2d::Scene* scene, int transition) {
  cocos2d::Director::getInstance()->replaceScene(wrap(scene, transition));
}

void QZUISceneControllerState::releaseNodes(QZUISceneController* controller) {
  controller->getModel()->removeQZNode();
  controller->getModel()->removeStrokeNode();
}

// Goes straight to the model and not through notifyUpdateEvent, which would call the state's
// receiveUserStop again and, on the board, start a second way out.
void QZUISceneControllerState::stopSession(QZUISceneController* controller) {
  controller->getModel()->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP, nullptr);
}

bool QZUISceneControllerState::passToModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param,
                                           std::initializer_list<int> passed, int level, const char* refusal) {
  // A code outside the list never reaches the model; an empty list refuses every request.
  if (std::find(passed.begin(), passed.end(), requestCode) != passed.end()) {
    return controller->getModel()->update(requestCode, param);
  }
  QZLogger::getInstance()->logAt(level, "qz_client_ui::QZUISceneControllerState::updateModel", __LINE__, "%s%d",
                                 refusal, requestCode);
  return false;
}

bool QZUISceneControllerState::holdsNodes(QZUISceneController* controller) {
  return controller->getModel()->getQZNode() != nullptr && controller->getModel()->getStrokeNode() != nullptr;
}

void QZUISceneControllerState::sendViewUpdates(QZUISceneController* controller,
                                               std::initializer_list<int> viewUpdateCodes) {
  for (int code : viewUpdateCodes) controller->notifyViewEvent(code, nullptr);
}

}  // namespace qz_client_ui
