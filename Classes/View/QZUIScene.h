// QZUIScene: the controller's downward face of whichever screen is running. The controller
// holds a non-owning pointer to it; the screen itself belongs to the cocos2d-x scene its
// createScene returns. Main thread only.
#pragma once

#include "Classes/Common/QZUIViewParam.h"

namespace qz_client_ui {

class QZUIScene {
 public:
  // Passes a view update (E_QZUI_VIEW_PARAM_UPDATE_TYPE) to the running screen.
  virtual void updateView(int viewUpdateCode, QZUIViewParam* param) = 0;
  // Seconds the screen allows for reconnection: board 10, connect and settings 0.
  virtual int getNetworkLimitTime() = 0;
  // Fixed per screen: connect 0, board 1, settings 3.
  virtual int getSceneType() = 0;
  virtual ~QZUIScene() = default;
};

}  // namespace qz_client_ui
