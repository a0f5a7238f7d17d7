// QZUIBottomMenuModel: the board screen's tool selection (marker, pen, eraser, move), kept
// consistent with what the board and the platform allow. It reports the pen state and the
// bottom menu's view update to its owner, the session model. Main thread only.
#pragma once

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIModelIF.h"

namespace qz_client_ui {

class QZUIBottomMenuModel {
 public:
  enum State {
    STATE_MARKER_SELECTING = 0,
    STATE_PEN_SELECTING = 1,
    STATE_ERASER_SELECTING = 2,
    STATE_MOVE_SELECTING = 3,
    STATE_NONE = 4,
  };

  void setOwner(QZUIModelIF* owner) { owner_ = owner; }

  // Takes the pen state and the board's permissions; a tool the board no longer allows is
  // replaced by an allowed one. Answers the owner's bottom-menu view update, sent every time.
  bool update(int mode, int color, int width, const QZUIControlParamOperationState& operationState);

  int getState() const { return state_; }

 private:
  void updateToolSelecting(int mode, int color, int width);
  void updateOperationState(bool markerEnabled, bool penEnabled, bool moveEnabled);
  static int getNextState(int state, bool markerEnabled, bool penEnabled, bool moveEnabled);
  void enterState(int state);
  void updateQZController();
  bool updateView();

  int state_ = STATE_NONE;
  QZUIModelIF* owner_ = nullptr;
  int mode_ = E_QZUI_MODE_NONE;
  int color_ = E_QZUI_PEN_COLOR_NONE;
  int width_ = E_QZUI_PEN_WIDTH_NONE;
  bool markerEnabled_ = false;
  bool penEnabled_ = false;
  bool moveEnabled_ = false;
};

}  // namespace qz_client_ui
