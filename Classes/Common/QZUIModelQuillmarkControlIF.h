// QZUIModelQuillmarkControlIF: the controller as the session model and the controller's
// states see it: view updates for the running scene and board events. Main thread only.
#pragma once

#include "Classes/Common/QZUIViewParam.h"

namespace qz_client_ui {

class QZUIModelQuillmarkControlIF {
 public:
  virtual ~QZUIModelQuillmarkControlIF() = default;
  // Passes a view update (E_QZUI_VIEW_PARAM_UPDATE_TYPE) down to the running scene.
  virtual void notifyViewEvent(int viewUpdateCode, QZUIViewParam* param) = 0;
  // A board event (E_QZUI_KRT_EVENT) for the controller's current state.
  virtual void notifyKrtEvent(int event) = 0;
};

}  // namespace qz_client_ui
