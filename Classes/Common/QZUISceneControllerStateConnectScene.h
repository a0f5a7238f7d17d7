// QZUISceneControllerStateConnectScene: the connect screen's part of the scene flow. A session
// attempt lives here: Connect makes the board nodes, success moves on to the board screen, a
// version warning waits for the user, and every failure releases the nodes and shows its
// status. Main thread only.
#pragma once

#include "Classes/Common/QZUISceneControllerState.h"

namespace qz_client_ui {

class QZUISceneControllerStateConnectScene : public QZUISceneControllerState {
 public:
  static QZUISceneControllerStateConnectScene* getInstance();

  // A new connect screen (the current scene from now on), or null after the error lines.
  static cocos2d::Scene* createConnectScreen(QZUISceneController* controller);
  // The program cannot go on without a connect screen: the FATAL line, exit code 1, and the
  // director ends through a step of its own.
  static void endWithoutConnectScreen();

  void receiveUserStop(QZUISceneController* controller) override;
  void receiveUserStart(QZUISceneController* controller) override;
  void receiveUserConnectAcceptedWarning(QZUISceneController* controller) override;
  void receiveKrtConnectOK(QZUISceneController* controller) override;
  void receiveKrtConnectClientIncompatible(QZUISceneController* controller) override;
  void receiveKrtConnectServerIncompatible(QZUISceneController* controller) override;
  void receiveKrtConnectFail(QZUISceneController* controller) override;
  void receiveKrtAuthenticationFail(QZUISceneController* controller) override;
  void receiveKrtFinished(QZUISceneController* controller) override;
  void receiveKrtConfigUpdated(QZUISceneController* controller) override;
  void receiveKrtSessionError(QZUISceneController* controller) override;
  void receiveKrtMaxParticipant(QZUISceneController* controller) override;
  void receiveKrtVideoDelayed(QZUISceneController* controller) override;
  void receiveKrtServerIncompatible(QZUISceneController* controller) override;
  void receiveKrtClientIncompatible(QZUISceneController* controller) override;
  void receiveUserSetting(QZUISceneController* controller) override;
  void receiveUserBack(QZUISceneController* controller) override;
  void receiveOpenFile(QZUISceneController* controller, const std::string& path) override;
  bool updateModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param) override;
  void entry(QZUISceneController* controller, int transition, bool initial) override;
  void exit(QZUISceneController* controller) override;

 private:
  QZUISceneControllerStateConnectScene() = default;
  void abandonAttempt(QZUISceneController* controller);
};

}  // namespace qz_client_ui
