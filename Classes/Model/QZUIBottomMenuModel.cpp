/*
 * Keeps one selected tool in line with the permissions and reports it both to the board and to the
 * bottom menu. An update first takes over the board's mode, color and width, then looks for a
 * forced change in a transition table, and last sends the view update. Only a forced change is
 * written back to the board. Both reports go through the owner, so without one they are logged and
 * dropped.
 */
#include "Classes/Model/QZUIBottomMenuModel.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUIQZControlParam.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"

namespace qz_client_ui {

namespace {

// One row of the table: in `state`, with exactly these three permissions, the tool changes to
// `next`.
struct Transition {
  int state;
  bool marker;
  bool pen;
  bool move;
  int next;
};

using State = QZUIBottomMenuModel::State;

// Searched in order: a tool the board no longer allows gives way to the marker, then the
// pen, then the move tool. With nothing allowed no row matches and the state stays.
constexpr Transition kTransitions[] = {
    {State::STATE_MARKER_SELECTING, false, true, true, State::STATE_PEN_SELECTING},
    {State::STATE_MARKER_SELECTING, false, true, false, State::STATE_PEN_SELECTING},
    {State::STATE_MARKER_SELECTING, false, false, true, State::STATE_MOVE_SELECTING},
    {State::STATE_PEN_SELECTING, true, false, true, State::STATE_MARKER_SELECTING},
    {State::STATE_PEN_SELECTING, true, false, false, State::STATE_MARKER_SELECTING},
    {State::STATE_PEN_SELECTING, false, false, true, State::STATE_MOVE_SELECTING},
    {State::STATE_ERASER_SELECTING, true, false, true, State::STATE_MARKER_SELECTING},
    {State::STATE_ERASER_SELECTING, true, false, false, State::STATE_MARKER_SELECTING},
    {State::STATE_ERASER_SELECTING, false, false, true, State::STATE_MOVE_SELECTING},
    {State::STATE_MOVE_SELECTING, true, true, false, State::STATE_MARKER_SELECTING},
    {State::STATE_MOVE_SELECTING, true, false, false, State::STATE_MARKER_SELECTING},
    {State::STATE_MOVE_SELECTING, false, true, false, State::STATE_PEN_SELECTING},
};

}  // namespace

bool QZUIBottomMenuModel::update(int mode, int color, int width, const QZUIControlParamOperationState& operationState) {
  // The tool must be taken over before the permissions are applied, because the table search
  // starts from state_. The move permission comes from the platform, not from the board's
  // operation state.
  updateToolSelecting(mode, color, width);
  const bool moveEnabled = QZUIOSSpecificViewStateCommon::getInstance()->isMoveModeAvailable();
  updateOperationState(operationState.markerAllowed, operationState.penAllowed, moveEnabled);
  return updateView();
}

void QZUIBottomMenuModel::updateToolSelecting(int mode, int color, int width) {
  mode_ = mode;
  color_ = color;
  width_ = width;
  switch (mode) {
    case E_QZUI_MODE_PEN:
      state_ = STATE_PEN_SELECTING;
      break;
    case E_QZUI_MODE_MARKER:
      state_ = STATE_MARKER_SELECTING;
      break;
    case E_QZUI_MODE_ERASER:
      state_ = STATE_ERASER_SELECTING;
      break;
    case E_QZUI_MODE_MOVE:
      state_ = STATE_MOVE_SELECTING;
      break;
    // A mode without a state of its own, such as none, leaves the former state in place.
    default:
      break;
  }
}

void QZUIBottomMenuModel::updateOperationState(bool markerEnabled, bool penEnabled, bool moveEnabled) {
  markerEnabled_ = markerEnabled;
  penEnabled_ = penEnabled;
  moveEnabled_ = moveEnabled;
  const int next = getNextState(state_, markerEnabled, penEnabled, moveEnabled);
  // Without a change nothing goes back to the board, which already holds the values just taken
  // over.
  if (next == state_) return;
  enterState(next);
  updateQZController();
}

// All three flags must match, so at most one row fits. Pen selected with marker and move allowed
// but pen not gives the marker. The eraser goes with the pen permission: its rows all need pen to
// be false, so it stays selected while the pen is allowed.
int QZUIBottomMenuModel::getNextState(int state, bool markerEnabled, bool penEnabled, bool moveEnabled) {
  for (const Transition& row : kTransitions) {
    if (row.state == state && row.marker == markerEnabled && row.pen == penEnabled && row.move == moveEnabled) {
      return row.next;
    }
  }
  return state;
}

void QZUIBottomMenuModel::enterState(int state) {
  state_ = state;
  switch (state) {
    case STATE_MARKER_SELECTING:
      mode_ = E_QZUI_MODE_MARKER;
      break;
    case STATE_PEN_SELECTING:
      mode_ = E_QZUI_MODE_PEN;
      // A forced pen starts black at width 30, whereas the other tools keep the color and width
      // taken over before.
      color_ = E_QZUI_PEN_COLOR_BLACK;
      width_ = E_QZUI_PEN_WIDTH_30;
      break;
    case STATE_ERASER_SELECTING:
      mode_ = E_QZUI_MODE_ERASER;
      break;
    case STATE_MOVE_SELECTING:
      mode_ = E_QZUI_MODE_MOVE;
      break;
    default:
      break;
  }
}

void QZUIBottomMenuModel::updateQZController() {
  if (owner_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIBottomMenuModel::updateQZController");
    return;
  }
  QZUIQZControlParamBottomMenu param;
  param.mode = mode_;
  param.color = color_;
  param.width = width_;
  owner_->updateQZController(0, &param);
}

bool QZUIBottomMenuModel::updateView() {
  if (owner_ == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIBottomMenuModel::updateView");
    return false;
  }
  QZUIViewParamBottomMenu param;
  param.mode = mode_;
  param.color = color_;
  param.width = width_;
  param.markerEnabled = markerEnabled_;
  param.penEnabled = penEnabled_;
  param.moveEnabled = moveEnabled_;
  return owner_->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, &param);
}

}  // namespace qz_client_ui
