/*
 * Checks which buttons the top menu offers when the board's permissions meet the platform's
 * feature flags. Each table row is turned into an operation state and passed to a fresh menu,
 * whose owner records the view parameters it sends. Camera and document upload need both the board
 * and the platform to agree, and input switching needs permission as well as a connected input. A
 * separate test shows that the owner's answer comes back as the menu's own.
 */
#include "Classes/Model/QZUITopMenuModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/Classes/Model/RecordingModel.h"
#include "tests/Classes/OSSpecific/SettableViewState.h"

using namespace qz_client_ui;

namespace {

// The board's flags, in the order the top menu shows them, and whether an input is connected.
struct Board {
  bool pageAddition, pageSwitching, inputSwitching, camera, file, document, inputConnected;
};

// What the menu should show, in Board's order. A connected input has no button of its own; it only
// decides whether input switching appears.
struct Buttons {
  bool pageAddition, pageSwitching, inputSwitching, camera, file, document;
};

struct Case {
  const char* what;
  bool cameraPlatform;  // installed flags that offer camera upload but no document upload
  Board board;
  Buttons expected;
};

// With the board allowing all of it, any button still missing was withheld by the platform: the
// camera without installed flags, the document with the camera flags.
constexpr Board kEverything = {true, true, true, true, true, true, true};

// Empty braces set every flag to false. For example, {false, false, true, false, false, false,
// false} permits input switching without an input and expects {}; turning the last flag on makes
// the third button appear.
constexpr Case kCases[] = {
    {"everything allowed", false, kEverything, {true, true, true, false, true, true}},
    {"everything allowed, camera platform", true, kEverything, {true, true, true, true, true, false}},
    {"nothing allowed", false, {}, {}},
    {"nothing allowed, camera platform", true, {}, {}},
    {"page addition alone",
     true,
     {true, false, false, false, false, false, false},
     {true, false, false, false, false, false}},
    {"page switching alone",
     true,
     {false, true, false, false, false, false, false},
     {false, true, false, false, false, false}},
    {"file upload alone",
     true,
     {false, false, false, false, true, false, false},
     {false, false, false, false, true, false}},
    {"camera refused by the board",
     true,
     {true, true, true, false, true, true, true},
     {true, true, true, false, true, false}},
    {"documents refused by the board",
     false,
     {true, true, true, true, true, false, true},
     {true, true, true, false, true, false}},
    {"input switching without a connected input", false, {false, false, true, false, false, false, false}, {}},
    {"a connected input without permission", false, {false, false, false, false, false, false, true}, {}},
    {"input switching with a connected input",
     false,
     {false, false, true, false, false, false, true},
     {false, false, true, false, false, false}},
};

QZUIControlParamOperationState operationState(const Board& board) {
  QZUIControlParamOperationState state;
  state.pageAdditionAllowed = board.pageAddition;
  state.pageSwitchingAllowed = board.pageSwitching;
  state.inputSwitchingAllowed = board.inputSwitching;
  state.cameraUploadAllowed = board.camera;
  state.fileUploadAllowed = board.file;
  state.documentUploadAllowed = board.document;
  state.connectedInputExists = board.inputConnected;
  // The pen and marker flags are the bottom menu's; they must not matter here.
  state.penAllowed = true;
  // Both are true in every row, so "nothing allowed" would show a button if the top menu read
  // either of them.
  state.markerAllowed = true;
  return state;
}

TEST(QZUITopMenuModelTest, ButtonsFollowTheBoardAndThePlatform) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Declared before the installer, so it is destroyed after it: the installer puts the
    // platform's flags back while this object still exists.
    qztest::SettableViewState cameraPlatform;
    cameraPlatform.cameraUpload = true;
    cameraPlatform.documentUpload = false;
    std::unique_ptr<qztest::InstalledViewState> installed;
    // For other rows the pointer stays null and the platform's own flags answer, with document
    // upload but no camera.
    if (c.cameraPlatform) installed = std::make_unique<qztest::InstalledViewState>(&cameraPlatform);
    qztest::RecordingModel model;
    QZUITopMenuModel menu;
    menu.setOwner(&model);

    EXPECT_TRUE(menu.update(operationState(c.board)));

    // Exactly one update per call. A failure stops the test here, before at(0) could throw on an
    // empty list.
    ASSERT_EQ(model.viewCodes, std::vector<int>{E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU});
    const QZUIViewParamTopMenu& view = model.topMenus.at(0);
    EXPECT_EQ(view.page_add, c.expected.pageAddition);
    EXPECT_EQ(view.page_sw, c.expected.pageSwitching);
    EXPECT_EQ(view.input_sw, c.expected.inputSwitching);
    EXPECT_EQ(view.camera, c.expected.camera);
    EXPECT_EQ(view.file, c.expected.file);
    EXPECT_EQ(view.document, c.expected.document);
    // The top menu sends nothing to the controller side, only a view update.
    EXPECT_TRUE(model.controllerTypes.empty());
  }
}

TEST(QZUITopMenuModelTest, AnswersTheOwnersViewUpdate) {
  qztest::RecordingModel model;
  // The opposite of the recorder's default, so a menu that answered true by itself would fail.
  model.viewAnswer = false;
  QZUITopMenuModel menu;
  menu.setOwner(&model);
  EXPECT_FALSE(menu.update(operationState(kEverything)));
  // The false answer comes from the owner after delivery, not from a refusal to send.
  EXPECT_EQ(model.topMenus.size(), 1u);
}

}  // namespace
