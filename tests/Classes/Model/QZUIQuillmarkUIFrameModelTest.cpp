/*
 * Checks how the frame model ties both menus and its own view mode to one owning model. The
 * fixture builds the frame on the two menus, and updateAll() drives all three, while the recording
 * model and the captured log show what came out. Before init() gets a model, updates answer false
 * and log errors; afterwards they reach the recording model. The last test drives the frame alone
 * and separates its answer from its report: a valid type answers true even when the view mode
 * stays the same.
 */
#include "Classes/Model/QZUIQuillmarkUIFrameModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/Classes/Model/RecordingModel.h"
#include "tests/client/LogCapture.h"

using namespace qz_client_ui;
using ::testing::ContainsRegex;
using ::testing::IsEmpty;

namespace {

class QZUIQuillmarkUIFrameModelTest : public ::testing::Test {
 protected:
  // Updates every sub-model once; true when any of them answered true.
  bool updateAll() {
    // The two tool flags are set by hand; the others keep the defaults of the state's own type.
    QZUIControlParamOperationState everything;
    everything.markerAllowed = true;
    everything.penAllowed = true;
    const bool bottom = bottomMenu_.update(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_60, everything);
    const bool top = topMenu_.update(everything);
    // Type 1 moves the view mode away from its initial letter box, so an owner gets a view-mode
    // update; type 0 would leave it unchanged and report nothing.
    const bool frame = frame_.update(1);
    // The three answers are stored first because || stops at the first true and would skip the
    // remaining updates.
    return bottom || top || frame;
  }

  qztest::LogCapture log_;
  qztest::RecordingModel model_;
  QZUIBottomMenuModel bottomMenu_;
  QZUITopMenuModel topMenu_;
  // Declared after the menus it is built from, since members are constructed in declaration order.
  QZUIQuillmarkUIFrameModel frame_{bottomMenu_, topMenu_};
};

TEST_F(QZUIQuillmarkUIFrameModelTest, UpdatesBeforeInitCallNothingAndAnswerFalse) {
  log_.takeLines();
  EXPECT_FALSE(updateAll());

  const std::string lines = log_.takeLines();
  EXPECT_THAT(lines, ContainsRegex("\\[QZUI\\] ERROR Classes/Model/QZUIBottomMenuModel\\.cpp:[0-9]+\n"));
  EXPECT_THAT(lines, ContainsRegex("\\[QZUI\\] ERROR Classes/Model/QZUITopMenuModel\\.cpp:[0-9]+\n"));
  EXPECT_THAT(lines, ContainsRegex("\\[QZUI\\] ERROR Classes/Model/QZUIQuillmarkUIFrameModel\\.cpp:[0-9]+\n"));
  EXPECT_EQ(frame_.getViewMode(), E_QZUI_VIEW_MODE_LETTER_BOX);
}

TEST_F(QZUIQuillmarkUIFrameModelTest, InitWithoutAModelIsRefusedAndSetsNoOwner) {
  log_.takeLines();
  frame_.init(nullptr);
  EXPECT_THAT(log_.takeLines(),
              ContainsRegex("\\[QZUI\\] ERROR Classes/Model/QZUIQuillmarkUIFrameModel\\.cpp:[0-9]+\n"));

  EXPECT_FALSE(updateAll());
  EXPECT_TRUE(model_.nothingReceived());
}

TEST_F(QZUIQuillmarkUIFrameModelTest, InitMakesTheModelTheOwnerOfAllThree) {
  frame_.init(&model_);
  log_.takeLines();

  EXPECT_TRUE(updateAll());

  EXPECT_EQ(model_.viewCodes,
            (std::vector<int>{E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU,
                              E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE}));
  EXPECT_THAT(log_.takeLines(), ::testing::Not(::testing::HasSubstr("ERROR")));
}

TEST_F(QZUIQuillmarkUIFrameModelTest, MenuChangesReportEachChangeOfTheViewModeOnce) {
  frame_.init(&model_);
  struct Step {
    int type;
    bool answer;
    int viewMode;
    std::vector<int> updates;
  };
  // Starting in letter box, type 0 answers true but reports nothing. The first 1 reports pan scan
  // and the second is silent; 2 and -1 are refused and keep pan scan, and the final 0 reports
  // letter box.
  const Step steps[] = {
      {0, true, E_QZUI_VIEW_MODE_LETTER_BOX, {}}, {1, true, E_QZUI_VIEW_MODE_PAN_SCAN, {E_QZUI_VIEW_MODE_PAN_SCAN}},
      {1, true, E_QZUI_VIEW_MODE_PAN_SCAN, {}},   {2, false, E_QZUI_VIEW_MODE_PAN_SCAN, {}},
      {-1, false, E_QZUI_VIEW_MODE_PAN_SCAN, {}}, {0, true, E_QZUI_VIEW_MODE_LETTER_BOX, {E_QZUI_VIEW_MODE_LETTER_BOX}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.type);
    model_.viewModes.clear();
    EXPECT_EQ(frame_.update(step.type), step.answer);
    EXPECT_EQ(frame_.getViewMode(), step.viewMode);
    EXPECT_EQ(model_.viewModes, step.updates);
  }
  EXPECT_THAT(model_.bottomMenus, IsEmpty());
}

}  // namespace
