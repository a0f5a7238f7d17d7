// QZUIModelIF: the session model as its sub-models (bottom menu, top menu, UI frame) see
// it. Main thread only.
#pragma once

#include "Classes/Common/QZUIQZControlParam.h"
#include "Classes/Common/QZUIViewParam.h"

namespace qz_client_ui {

class QZUIModelIF {
 public:
  virtual ~QZUIModelIF() = default;
  // A view update for the board screen, passed on to the controller.
  virtual bool updateView(int viewUpdateCode, QZUIViewParam* param) = 0;
  // Type 0 with a QZUIQZControlParamBottomMenu: the pen state for the board-control API.
  virtual bool updateQZController(int type, QZUIQZControlParam* param) = 0;
};

}  // namespace qz_client_ui
