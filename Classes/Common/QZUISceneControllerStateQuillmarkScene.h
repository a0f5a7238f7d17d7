// QZUISceneControllerStateQuillmarkScene: the board screen's part of the scene flow. Its entry
// switches the design resolution to the board frame and makes the board screen with the
// session model's nodes; every end of the session releases the nodes and returns to the
// connect screen. Warnings, incompatibility events and a second start never reach the board
// screen. Main thread only.
#pragma once

#include <cstdint>

#include "Classes/Common/QZUISceneControllerState.h"

namespace qz_client_ui {

class QZUISceneControllerStateQuillmarkScene : public QZUISceneControllerState {
 public:
  static QZUISceneControllerStateQuillmarkScene* getInstance();

  void receiveUserStop(QZUISceneController* controller) override;
  void receiveKrtConnectFail(QZUISceneController* controller) override;
  void receiveKrtAuthenticationFail(QZUISceneController* controller) override;
  void receiveKrtFinished(QZUISceneController* controller) override;
  void receiveKrtConfigUpdated(QZUISceneController* controller) override;
  void receiveKrtSessionError(QZUISceneController* controller) override;
  void receiveKrtMaxParticipant(QZUISceneController* controller) override;
  // The delay dialog at most once a visit of the board screen.
  void receiveKrtVideoDelayed(QZUISceneController* controller) override;
  void receiveUserBack(QZUISceneController* controller) override;
  // The board screen asks whether to send the file at `path`.
  void receiveOpenFile(QZUISceneController* controller, const std::string& path) override;
  bool updateModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param) override;
  // When the board screen cannot be made, the session stops and the flow goes back to a new
  // connect screen showing the connection failure.
  void entry(QZUISceneController* controller, int transition, bool initial) override;
  // The board screen gives up the nodes and leaves; the design resolution is the normal
  // frame's again.
  void exit(QZUISceneController* controller) override;

 private:
  QZUISceneControllerStateQuillmarkScene() = default;
  void leaveBoard(QZUISceneController* controller);
  void leaveWithoutBoardScreen(QZUISceneController* controller);

  // 1 while the video-delay dialog may still be shown this visit, 0 once it has been.
  int32_t videoDelayAllowance_ = 1;
};

}  // namespace qz_client_ui
