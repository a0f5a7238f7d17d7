// QZUISceneControllerStateSettingScene: the settings screen's part of the scene flow. Board
// events and session requests do nothing here; back and an opened file return to the connect
// screen. Main thread only.
#pragma once

#include "Classes/Common/QZUISceneControllerState.h"

namespace qz_client_ui {

class QZUISceneControllerStateSettingScene : public QZUISceneControllerState {
 public:
  static QZUISceneControllerStateSettingScene* getInstance();

  void receiveUserBack(QZUISceneController* controller) override;
  // Back on the connect screen, which then asks whether to send the file.
  void receiveOpenFile(QZUISceneController* controller, const std::string& path) override;
  bool updateModel(QZUISceneController* controller, int requestCode, QZUIControlParam* param) override;
  // When the settings screen cannot be made, the connect state stays current on the screen
  // still shown.
  void entry(QZUISceneController* controller, int transition, bool initial) override;
  void exit(QZUISceneController* controller) override;

 private:
  QZUISceneControllerStateSettingScene() = default;
};

}  // namespace qz_client_ui
