/*
 * Checks what one update of the bottom-menu model leads to: the state it ends in, the pen state it
 * hands its owner and the view parameter it sends. The table test builds a new model and menu for
 * each row. The later tests send updates to the fixture's one menu to show what carries over
 * between updates. Marker and pen permissions travel in the update's parameter, while the move
 * permission is read from the installed view flags, so it must be set before the update.
 */
#include "Classes/Model/QZUIBottomMenuModel.h"

#include <gtest/gtest.h>

#include "tests/Classes/Model/RecordingModel.h"
#include "tests/Classes/OSSpecific/SettableViewState.h"

using namespace qz_client_ui;

namespace {

using State = QZUIBottomMenuModel::State;

struct PenState {
  int mode;
  int color;
  int width;
};

// One update from a fresh model: the given mode (blue, width 44) and permissions.
struct Case {
  const char* what;
  int mode;
  bool marker;
  bool pen;
  bool move;
  // The state after the update, which differs from the given mode where a row of the model's table
  // applies.
  int nextState;
  // False means the owner's controller must not be called at all; the view update is expected
  // either way.
  bool sent;
  // What the view must show. Where nothing is sent, it equals the given mode, blue and width 44.
  PenState after;
};

constexpr int kBlue = E_QZUI_PEN_COLOR_BLUE;
constexpr int k44 = E_QZUI_PEN_WIDTH_44;
// A switch to the pen drops the incoming blue and 44 for black and 30. Switches to the marker or
// the move tool keep them.
constexpr PenState kPenReset = {E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30};

// The rows also fix the preference among tools: a marker that is no longer allowed gives way to
// the pen before the move tool, and a move tool that is not allowed gives way to the marker before
// the pen.
constexpr Case kCases[] = {
    // The twelve rows.
    {"marker, pen and move allowed", E_QZUI_MODE_MARKER, false, true, true, State::STATE_PEN_SELECTING, true,
     kPenReset},
    {"marker, pen allowed", E_QZUI_MODE_MARKER, false, true, false, State::STATE_PEN_SELECTING, true, kPenReset},
    {"marker, move allowed",
     E_QZUI_MODE_MARKER,
     false,
     false,
     true,
     State::STATE_MOVE_SELECTING,
     true,
     {E_QZUI_MODE_MOVE, kBlue, k44}},
    {"pen on a marker board with move",
     E_QZUI_MODE_PEN,
     true,
     false,
     true,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"pen on a marker board",
     E_QZUI_MODE_PEN,
     true,
     false,
     false,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"pen, move allowed",
     E_QZUI_MODE_PEN,
     false,
     false,
     true,
     State::STATE_MOVE_SELECTING,
     true,
     {E_QZUI_MODE_MOVE, kBlue, k44}},
    {"eraser on a marker board with move",
     E_QZUI_MODE_ERASER,
     true,
     false,
     true,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"eraser on a marker board",
     E_QZUI_MODE_ERASER,
     true,
     false,
     false,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"eraser, move allowed",
     E_QZUI_MODE_ERASER,
     false,
     false,
     true,
     State::STATE_MOVE_SELECTING,
     true,
     {E_QZUI_MODE_MOVE, kBlue, k44}},
    {"move without a move tool",
     E_QZUI_MODE_MOVE,
     true,
     true,
     false,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"move on a marker board without a move tool",
     E_QZUI_MODE_MOVE,
     true,
     false,
     false,
     State::STATE_MARKER_SELECTING,
     true,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"move on a pen board without a move tool", E_QZUI_MODE_MOVE, false, true, false, State::STATE_PEN_SELECTING, true,
     kPenReset},
    // No row matches: the state and the pen state stay, nothing is sent.
    {"eraser with everything allowed",
     E_QZUI_MODE_ERASER,
     true,
     true,
     true,
     State::STATE_ERASER_SELECTING,
     false,
     {E_QZUI_MODE_ERASER, kBlue, k44}},
    {"move with neither marker nor pen",
     E_QZUI_MODE_MOVE,
     false,
     false,
     true,
     State::STATE_MOVE_SELECTING,
     false,
     {E_QZUI_MODE_MOVE, kBlue, k44}},
    {"move with nothing allowed",
     E_QZUI_MODE_MOVE,
     false,
     false,
     false,
     State::STATE_MOVE_SELECTING,
     false,
     {E_QZUI_MODE_MOVE, kBlue, k44}},
    {"pen with nothing allowed",
     E_QZUI_MODE_PEN,
     false,
     false,
     false,
     State::STATE_PEN_SELECTING,
     false,
     {E_QZUI_MODE_PEN, kBlue, k44}},
    {"marker with marker and pen",
     E_QZUI_MODE_MARKER,
     true,
     true,
     false,
     State::STATE_MARKER_SELECTING,
     false,
     {E_QZUI_MODE_MARKER, kBlue, k44}},
    {"no mode yet", E_QZUI_MODE_NONE, false, true, true, State::STATE_NONE, false, {E_QZUI_MODE_NONE, kBlue, k44}},
};

// Sets just the two permissions these tests vary and leaves the other fields at their defaults.
// Move is not among them; it goes through flags_.
QZUIControlParamOperationState permissions(bool marker, bool pen) {
  QZUIControlParamOperationState state;
  state.markerAllowed = marker;
  state.penAllowed = pen;
  return state;
}

class QZUIBottomMenuModelTest : public ::testing::Test {
 protected:
  // The owner must be set before the first update, because both the pen state and the view
  // parameter go to it.
  void SetUp() override { menu_.setOwner(&model_); }

  // Declared before installed_, which takes its address: members are built in this order and
  // destroyed in reverse, so the flags outlive their installation.
  qztest::SettableViewState flags_;
  qztest::InstalledViewState installed_{&flags_};
  qztest::RecordingModel model_;
  QZUIBottomMenuModel menu_;
};

TEST_F(QZUIBottomMenuModelTest, EveryRowAndTheCasesNoRowMatches) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // New objects for each row, since the menu keeps its state between updates and the recorder
    // adds up calls.
    qztest::RecordingModel model;
    QZUIBottomMenuModel menu;
    menu.setOwner(&model);
    // The flags are shared by the rows, so each row sets its own value.
    flags_.moveMode = c.move;

    EXPECT_TRUE(menu.update(c.mode, kBlue, k44, permissions(c.marker, c.pen)));

    EXPECT_EQ(menu.getState(), c.nextState);
    if (c.sent) {
      // One call of type 0. The fatal checks keep the index below in range.
      ASSERT_EQ(model.controllerTypes, std::vector<int>{0});
      ASSERT_EQ(model.penStates.size(), 1u);
      EXPECT_EQ(model.penStates[0].mode, c.after.mode);
      EXPECT_EQ(model.penStates[0].color, c.after.color);
      EXPECT_EQ(model.penStates[0].width, c.after.width);
    } else {
      EXPECT_TRUE(model.controllerTypes.empty());
    }
    ASSERT_EQ(model.viewCodes, std::vector<int>{E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU});
    const QZUIViewParamBottomMenu& view = model.bottomMenus.at(0);
    EXPECT_EQ(view.mode, c.after.mode);
    EXPECT_EQ(view.color, c.after.color);
    EXPECT_EQ(view.width, c.after.width);
    // The view shows the permissions as given, even when the mode beside them was replaced.
    EXPECT_EQ(view.markerEnabled, c.marker);
    EXPECT_EQ(view.penEnabled, c.pen);
    EXPECT_EQ(view.moveEnabled, c.move);
  }
}

TEST_F(QZUIBottomMenuModelTest, NoModeKeepsThePreviousToolForTheTable) {
  // With marker, pen and eraser usable no row matches, so the eraser stays as the starting tool.
  menu_.update(E_QZUI_MODE_ERASER, kBlue, k44, permissions(true, true));
  ASSERT_EQ(menu_.getState(), State::STATE_ERASER_SELECTING);

  // From the eraser, a marker-only board leads to the marker; from no tool nothing would.
  menu_.update(E_QZUI_MODE_NONE, kBlue, k44, permissions(true, false));
  EXPECT_EQ(menu_.getState(), State::STATE_MARKER_SELECTING);
  // One pen state in total: the first update sent none.
  ASSERT_EQ(model_.penStates.size(), 1u);
  EXPECT_EQ(model_.penStates[0].mode, E_QZUI_MODE_MARKER);
}

TEST_F(QZUIBottomMenuModelTest, AValidModeMovesTheStateBeforeTheTableIsConsulted) {
  menu_.update(E_QZUI_MODE_MARKER, kBlue, k44, permissions(true, false));
  ASSERT_EQ(menu_.getState(), State::STATE_MARKER_SELECTING);
  ASSERT_TRUE(model_.penStates.empty());

  // The pen, chosen on a board that allows only the marker, goes back to the marker.
  menu_.update(E_QZUI_MODE_PEN, kBlue, k44, permissions(true, false));
  // The state moves from marker to pen and back within this one update. Had the pen not been
  // entered first, no row would match and no pen state would be sent.
  EXPECT_EQ(menu_.getState(), State::STATE_MARKER_SELECTING);
  ASSERT_EQ(model_.penStates.size(), 1u);
  EXPECT_EQ(model_.penStates[0].mode, E_QZUI_MODE_MARKER);
  // The view gets the corrected tool, not the pen that was asked for.
  EXPECT_EQ(model_.bottomMenus.back().mode, E_QZUI_MODE_MARKER);
}

TEST_F(QZUIBottomMenuModelTest, AnswersTheOwnersViewUpdate) {
  // The menu has no verdict of its own here: the owner's false becomes the result of the update.
  model_.viewAnswer = false;
  EXPECT_FALSE(menu_.update(E_QZUI_MODE_PEN, kBlue, k44, permissions(true, true)));
}

}  // namespace
