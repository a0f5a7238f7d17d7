// QZUISceneControllerState: one step of the scene flow (connect, settings or board screen).
// The controller hands its current state the user requests and board events that concern the
// flow; the state decides which view updates the running screen gets, when the board nodes
// are made and released, and which state follows with which transition. Every operation
// takes the controller first. The states are process-wide, made on first use and never
// destroyed. Main thread only.
#pragma once

#include <initializer_list>
#include <string>

#include "Classes/Common/QZUIControlParam.h"

namespace cocos2d {
class Scene;
}

namespace qz_client_ui {

class QZUISceneController;

// How the screen of an entered state comes in.
enum E_QZUI_SCENE_TRANSITION {
  E_QZUI_SCENE_TRANSITION_SLIDE_IN_RIGHT = 0,
  E_QZUI_SCENE_TRANSITION_SLIDE_IN_LEFT = 1,
  E_QZUI_SCENE_TRANSITION_NONE = 2,
};

class QZUISceneControllerState {
 public:
  // Requests 11 (stop) and 13 (log out).
  virtual void receiveUserStop(QZUISceneController*) {}
  // Request 10.
  virtual void receiveUserStart(QZUISceneController*) {}
  // Request 12: the user accepts a version warning.
  virtual void receiveUserConnectAcceptedWarning(QZUISceneController*) {}
  // Board events 0 to 11, one operation each.
  virtual void receiveKrtConnectOK(QZUISceneController*) {}
  virtual void receiveKrtConnectClientIncompatible(QZUISceneController*) {}
  virtual void receiveKrtConnectServerIncompatible(QZUISceneController*) {}
  virtual void receiveKrtConnectFail(QZUISceneController*) {}
  virtual void receiveKrtAuthenticationFail(QZUISceneController*) {}
  virtual void receiveKrtFinished(QZUISceneController*) {}
  virtual void receiveKrtConfigUpdated(QZUISceneController*) {}
  virtual void receiveKrtSessionError(QZUISceneController*) {}
  virtual void receiveKrtMaxParticipant(QZUISceneController*) {}
  virtual void receiveKrtVideoDelayed(QZUISceneController*) {}
  virtual void receiveKrtServerIncompatible(QZUISceneController*) {}
  virtual void receiveKrtClientIncompatible(QZUISceneController*) {}
  // Request 15.
  virtual void receiveUserLicense(QZUISceneController*) {}
  // Request 21.
  virtual void receiveUserSetting(QZUISceneController*) {}
  // Nothing sends it; it keeps the place of an operation the flow no longer has.
  virtual void receiveReserved(QZUISceneController*) {}
  // Request 17.
  virtual void receiveUserBack(QZUISceneController*) {}
  // A file handed to the program from outside.
  virtual void receiveOpenFile(QZUISceneController*, const std::string&) {}
  // The requests this state lets through to the model; false for any other. (The controller
  // itself always hands every request to the model.)
  virtual bool updateModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param) = 0;
  // Shows the state's screen with `transition` (E_QZUI_SCENE_TRANSITION); `initial` only at
  // start-up, when the controller runs the screen itself.
  virtual void entry(QZUISceneController* controller, int transition, bool initial) = 0;
  virtual void exit(QZUISceneController* controller) = 0;
  virtual ~QZUISceneControllerState() = default;

 protected:
  // `scene` replaces the running scene, wrapped in `transition`.
  static void showScene(cocos2d::Scene* scene, int transition);
  // The model gives up its video node, then its stroke node.
  static void releaseNodes(QZUISceneController* controller);
  // The control unit stops the session (request 11 to the model).
  static void stopSession(QZUISceneController* controller);
  // The model's answer to a request among `passed`; otherwise the line `refusal` (with the
  // code) at `level`, and false.
  static bool passToModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param,
                          std::initializer_list<int> passed, int level, const char* refusal);
  // True when the model holds both the video node and the stroke node.
  static bool holdsNodes(QZUISceneController* controller);
  // View updates with no parameter, in the order given, to the screen current at each.
  static void sendViewUpdates(QZUISceneController* controller, std::initializer_list<int> viewUpdateCodes);
};

}  // namespace qz_client_ui
