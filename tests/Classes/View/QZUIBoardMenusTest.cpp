// The board menus: what each button asks for, that a tap never changes a selection by itself,
// the bottom panel's stop while a stroke is being written, what the two panels show after
// their updates, the top row's layout and the tool menu's toggle.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUIEraserRadioMenu.h"
#include "Classes/View/QZUIFileCommunicationMenu.h"
#include "Classes/View/QZUIInputSwitchingMenu.h"
#include "Classes/View/QZUILogoutMenu.h"
#include "Classes/View/QZUIModeRadioMenu.h"
#include "Classes/View/QZUIPageMenu.h"
#include "Classes/View/QZUIPenColorRadioMenu.h"
#include "Classes/View/QZUIPenMenuLayer.h"
#include "Classes/View/QZUIPenWidthRadioMenu.h"
#include "Classes/View/QZUIRadioButton.h"
#include "Classes/View/QZUIScaleMenu.h"
#include "Classes/View/QZUISprite.h"
#include "cocos2d.h"
#include "tests/Classes/OSSpecific/SettableViewState.h"
#include "tests/Classes/View/BoardMenusFixture.h"
#include "tests/client/LogCapture.h"
#include "tests/nodes/ViewFixture.h"

namespace qz_client_ui {
namespace {

using Requests = std::vector<std::string>;
using Tags = std::set<int>;

constexpr int kModeButtons[] = {82, 81, 83};
constexpr int kColourButtons[] = {102, 103, 104, 105};
// The buttons whose requests the bottom panel holds back while a stroke is written.
constexpr int kBottomButtons[] = {82, 81, 83, 107, 102, 103, 104, 105, 89, 93, 97, 109, 110};

// Each test builds the menus over a recording screen, puts them in a state through updateBottom or
// the top panel's update, taps buttons by tag and compares the requests the screen wrote down. The
// screen records without answering, so what the menus show changes through a test's own update
// calls, apart from the tool menu's toggle.
class QZUIBoardMenusTest : public ::testing::Test {
 protected:
  // The menus are not built here, because a test may have to install view flags before build.
  void SetUp() override {
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    qztest::useVisibleSize(2048, 1536);
  }
  // Builds the menus; the flags in place are the ones they see.
  void build() {
    menus_ = std::make_unique<qztest::BoardMenus>(&screen_, 2048);
    ASSERT_TRUE(menus_->built());
    // The tool menu ignores taps while this panel moves, so the screen needs to know which one to
    // ask.
    screen_.slidingPanel = menus_->bottom;
  }
  void tap(int tag) { ASSERT_TRUE(menus_->tap(tag)) << "no node " << tag; }
  // The swap empties the recorder, so each call returns just the requests made since the one
  // before.
  Requests takeRequests() {
    Requests taken;
    taken.swap(screen_.requests);
    return taken;
  }
  // The three flags allow the marker, the pen and the move tool, in that order; by default all are
  // allowed.
  void updateBottom(int mode, int color, int width, bool marker = true, bool pen = true, bool move = true) {
    menus_->bottom->update(mode, color, width, marker, pen, move);
  }
  cocos2d::Node* node(int tag) const { return qztest::findTag(menus_->frame, tag); }
  // The radio buttons a user sees selected, and the ones a user sees at all.
  Tags shownSelected() const {
    Tags tags;
    // The range spans the mode buttons 81 to 83, the widths 89 to 100, the colours 102 to 105 and
    // the eraser 107. A tag in it that is missing or belongs to another kind of node gives a null
    // cast and is passed over.
    for (int tag = 81; tag <= 107; ++tag) {
      auto* button = dynamic_cast<QZUIRadioButton*>(node(tag));
      if (button != nullptr && qztest::shownOnScreen(button) && button->isSelectedLook()) tags.insert(tag);
    }
    return tags;
  }
  // Both ends are included, and a tag without a node counts as not shown.
  Tags shown(int firstTag, int lastTag) const {
    Tags tags;
    for (int tag = firstTag; tag <= lastTag; ++tag) {
      if (node(tag) != nullptr && qztest::shownOnScreen(node(tag))) tags.insert(tag);
    }
    return tags;
  }
  // Unlike shownSelected this takes in hidden buttons too, so a change in the widths of a colour
  // not on show is noticed as well.
  std::map<int, bool> selectedLooks() const {
    std::map<int, bool> looks;
    for (int tag = 81; tag <= 107; ++tag) {
      if (auto* button = dynamic_cast<QZUIRadioButton*>(node(tag))) looks[tag] = button->isSelectedLook();
    }
    return looks;
  }

  // One for the process: the logger writes to the data folder it was first opened in.
  static qztest::LogCapture& log() {
    static qztest::LogCapture capture;
    return capture;
  }

  // Declared before the menus, which hold a pointer to it, so that it is destroyed after them.
  qztest::RecordingBoardScreen screen_;
  std::unique_ptr<qztest::BoardMenus> menus_;
};

// A colour or width button asks for the pen first and then for its value. A zoom button sends a
// whole pinch, phases 0, 1 and 2, about 1024,768, the middle of the frame; zooming out uses 1 /
// 1.2 and so undoes one step in.
TEST_F(QZUIBoardMenusTest, EveryBottomButtonAsksForItsToolColourWidthOrZoom) {
  build();
  struct Case {
    int tag;
    Requests requests;
  };
  const Case cases[] = {
      {82, {"2 mode 0"}},
      {81, {"2 mode 1"}},
      {83, {"2 mode 3"}},
      {107, {"2 mode 2"}},
      {102, {"2 mode 0", "3 color 0"}},
      {103, {"2 mode 0", "3 color 2"}},
      {105, {"2 mode 0", "3 color 1"}},
      {104, {"2 mode 0", "3 color 3"}},
      {89, {"2 mode 0", "4 width 0"}},
      {93, {"2 mode 0", "4 width 1"}},
      {97, {"2 mode 0", "4 width 2"}},
      {109,
       {"6 pinch 1.2 id 0 at 1024,768 phase 0", "6 pinch 1.2 id 0 at 1024,768 phase 1",
        "6 pinch 1.2 id 0 at 1024,768 phase 2"}},
      {110,
       {"6 pinch 0.833333 id 0 at 1024,768 phase 0", "6 pinch 0.833333 id 0 at 1024,768 phase 1",
        "6 pinch 0.833333 id 0 at 1024,768 phase 2"}},
  };
  // The pen in black: the pop-up shows the black widths.
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30);
  // No update follows these taps, so the pop-up stays open and its buttons can be tapped even
  // after the marker or the move tool was asked for.
  for (const Case& c : cases) {
    tap(c.tag);
    EXPECT_EQ(takeRequests(), c.requests) << "button " << c.tag;
  }
  // The words round the scale to six digits, so the numbers themselves are compared too: three
  // phases for each of the two zoom buttons.
  EXPECT_EQ(screen_.pinchScales, (std::vector<float>{1.2f, 1.2f, 1.2f, 0.8333333f, 0.8333333f, 0.8333333f}));

  // The width buttons of another colour send their own widths.
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_GREEN, E_QZUI_PEN_WIDTH_30);
  // The width tags run by width and then by colour, from 89: black 0, red 1, blue 2, green 3.
  // Button 100 is 89 + 2 * 4 + 3, the green one of width 2.
  tap(100);
  EXPECT_EQ(takeRequests(), (Requests{"2 mode 0", "4 width 2"}));
}

// The two requests are independent: a refused pen is logged as an error by the menu that asked,
// and the colour or width is still sent after it.
TEST_F(QZUIBoardMenusTest, AColourOrWidthIsStillAskedForWhenThePenIsRefused) {
  build();
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30);
  // Drops the lines written so far, so that the error found below comes from the tap.
  log().takeLines();
  screen_.refused = {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE};
  tap(103);
  EXPECT_EQ(takeRequests(), (Requests{"2 mode 0", "3 color 2"}));
  EXPECT_NE(log().takeLines().find("[QZUI] ERROR Classes/View/QZUIPenColorRadioMenu.cpp:"), std::string::npos);
  // The lines were taken after the colour tap, so an error found now belongs to the width menu.
  // The refusal of the mode is still in force.
  tap(97);
  EXPECT_EQ(takeRequests(), (Requests{"2 mode 0", "4 width 2"}));
  EXPECT_NE(log().takeLines().find("[QZUI] ERROR Classes/View/QZUIPenWidthRadioMenu.cpp:"), std::string::npos);
}

// A selection follows the session's state and not the finger: the buttons only ask, and an update
// sets the look. If a tap changed the look itself, a refused request would leave the wrong button
// lit.
TEST_F(QZUIBoardMenusTest, ATapLeavesEverySelectionAsTheLastUpdateSetIt) {
  build();
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_44);
  const std::map<int, bool> before = selectedLooks();
  ASSERT_EQ(shownSelected(), (Tags{82, 103, 94}));
  // The same taps are made with the requests accepted and then refused, since neither outcome may
  // touch the look.
  for (bool refuse : {false, true}) {
    screen_.refused.clear();
    if (refuse) {
      screen_.refused = {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_COLOR,
                         E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_WIDTH};
    }
    // None of these is selected at the start, so a button that lit itself would show up. 90 and 98
    // are the other two red widths, the ones on show.
    for (int tag : {81, 83, 107, 102, 105, 90, 98}) {
      tap(tag);
      EXPECT_EQ(selectedLooks(), before) << "after a tap on " << tag << (refuse ? ", refused" : "");
    }
  }
  // Taps that reached no button would leave the looks alone as well; this shows that they did ask.
  EXPECT_FALSE(takeRequests().empty());
}

TEST_F(QZUIBoardMenusTest, WhileAStrokeIsWrittenOnlyTheBottomPanelsButtonsAreHeldBack) {
  build();
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30);
  screen_.writing = true;
  for (int tag : kBottomButtons) {
    tap(tag);
    EXPECT_EQ(takeRequests(), Requests{}) << "button " << tag;
  }
  // The top panel's buttons and the tool button don't go through the bottom panel's stop, so a
  // stroke in progress leaves them working.
  const std::vector<std::pair<int, std::string>> stillSent = {{66, "5 item 4"}, {64, "5 item 2"}, {65, "5 item 3"},
                                                              {67, "5 item 5"}, {69, "5 item 7"}, {60, "13"},
                                                              {56, "16 type 1"}};
  for (const auto& [tag, request] : stillSent) {
    tap(tag);
    const Requests sent = takeRequests();
    ASSERT_EQ(sent.size(), 1u) << "button " << tag;
    // Only the start is compared, because an upload request such as item 7 goes on with the
    // button's position.
    EXPECT_EQ(sent[0].substr(0, request.size()), request) << "button " << tag;
  }
}

TEST_F(QZUIBoardMenusTest, AStrokeStateThatCannotBeAskedCountsAsNoStroke) {
  build();
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30);
  // The stroke flag stays set although the query fails, so the request below gets through only if
  // the failed answer is disregarded. Holding taps back on a failed query would leave the bottom
  // panel dead.
  screen_.writing = true;
  screen_.answerStrokeState = false;
  log().takeLines();
  tap(81);
  EXPECT_EQ(takeRequests(), Requests{"2 mode 1"});
  EXPECT_NE(log().takeLines().find("[QZUI] ERROR Classes/View/QZUIBottomMenuLayer.cpp:"), std::string::npos);
}

// Each case starts from the pen in red, width 44, so that whatever an update leaves alone can be
// told from what it sets.
TEST_F(QZUIBoardMenusTest, TheBottomUpdateShowsTheToolsThePopUpAndItsSelection) {
  build();
  struct Update {
    int mode, color, width;
    bool marker, pen, move;
  };
  struct Case {
    const char* name;
    // Applied first, to give the update something to keep or to replace.
    Update before;
    Update update;
    bool popUp;
    // Only buttons on show count, so a closed pop-up contributes no colour, width or eraser.
    Tags selected;
    Tags modeButtons;
    // At most the three widths of one colour, and empty while the pop-up is put away.
    Tags widthButtons;
  };
  const Update penRed44{E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_44, true, true, true};
  // With the eraser and with mode 4 the update passes colour 0 and width 0, yet the red widths 90,
  // 94 and 98 stay on show; mode 4 even keeps red and 44 selected. Without the pen the pop-up
  // closes and button 82 goes, even when the mode passed is pen or eraser.
  const Case cases[] = {
      {"pen, red, 44", penRed44, penRed44, true, {82, 103, 94}, {81, 82, 83}, {90, 94, 98}},
      {"pen, blue, 60", penRed44, {0, 1, 2, true, true, true}, true, {82, 105, 99}, {81, 82, 83}, {91, 95, 99}},
      {"eraser", penRed44, {2, 0, 0, true, true, true}, true, {107}, {81, 82, 83}, {90, 94, 98}},
      {"eraser without the pen", penRed44, {2, 0, 0, true, false, true}, false, {}, {81, 83}, {}},
      {"marker", penRed44, {1, 2, 1, true, true, true}, false, {81}, {81, 82, 83}, {}},
      {"pen without the pen", penRed44, {0, 2, 1, true, false, true}, false, {}, {81, 83}, {}},
      {"move", penRed44, {3, 0, 0, true, true, true}, false, {83}, {81, 82, 83}, {}},
      {"pen without the move tool",
       penRed44,
       {0, 2, 1, true, true, false},
       true,
       {82, 103, 94},
       {81, 82},
       {90, 94, 98}},
      {"marker not allowed", penRed44, {0, 2, 1, false, true, true}, true, {82, 103, 94}, {82, 83}, {90, 94, 98}},
      {"no tool", penRed44, {4, 0, 0, true, true, true}, true, {103, 94}, {81, 82, 83}, {90, 94, 98}},
  };
  for (const Case& c : cases) {
    updateBottom(c.before.mode, c.before.color, c.before.width, c.before.marker, c.before.pen, c.before.move);
    updateBottom(c.update.mode, c.update.color, c.update.width, c.update.marker, c.update.pen, c.update.move);
    EXPECT_EQ(menus_->bottom->getPenMenu()->isVisible(), c.popUp) << c.name;
    EXPECT_EQ(shownSelected(), c.selected) << c.name;
    EXPECT_EQ(shown(81, 83), c.modeButtons) << c.name;
    EXPECT_EQ(shown(89, 100), c.widthButtons) << c.name;
  }
  // The eraser deselects every width and keeps the widths shown as they were.
  updateBottom(E_QZUI_MODE_ERASER, E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_WIDTH_30);
  auto* widths = menus_->bottom->getPenMenu()->getWidthMenu();
  for (int tag = 89; tag <= 100; ++tag) {
    // Looks at all twelve widths, also those of the colours not on show, which shownSelected would
    // pass over.
    EXPECT_FALSE(static_cast<QZUIRadioButton*>(qztest::findTag(widths, tag))->isSelectedLook()) << tag;
  }
  // The move button comes back with the move tool.
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_44, true, true, false);
  // The same update with the flag set again: the visibility has to be written both ways, not just
  // switched off.
  updateBottom(E_QZUI_MODE_PEN, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_WIDTH_44, true, true, true);
  EXPECT_TRUE(qztest::shownOnScreen(node(83)));
}

// The state between creation and the first update. Hidden buttons don't count as selected here, so
// the first check speaks for the mode buttons and the second for the pop-up.
TEST_F(QZUIBoardMenusTest, AtFirstNothingIsSelectedAndThePopUpIsPutAway) {
  build();
  EXPECT_EQ(shownSelected(), Tags{});
  EXPECT_FALSE(menus_->bottom->getPenMenu()->isVisible());
  EXPECT_EQ(shown(81, 83), (Tags{81, 82, 83}));
  EXPECT_TRUE(qztest::shownOnScreen(node(108)));
  EXPECT_TRUE(qztest::shownOnScreen(node(56)));
  // 56 and 57 share the tool menu's toggle, and it starts with 56, the one that asks for type 1.
  EXPECT_FALSE(qztest::shownOnScreen(node(57)));
}

TEST_F(QZUIBoardMenusTest, WithoutTheMoveToolOrTheZoomMenuTheirButtonsAreNeverShown) {
  qztest::SettableViewState flags;
  flags.moveMode = false;
  flags.scaleMenu = false;
  // Has to be in place before build, since the menus see the flags that are installed when they
  // are made.
  qztest::InstalledViewState installed(&flags);
  build();
  EXPECT_FALSE(qztest::shownOnScreen(node(83)));
  EXPECT_FALSE(qztest::shownOnScreen(node(109)));
  EXPECT_FALSE(qztest::shownOnScreen(node(110)));
  // The buttons exist but are hidden, as tap fails on a tag without a node; a touch where they
  // stand must ask for nothing.
  tap(83);
  tap(109);
  EXPECT_EQ(takeRequests(), Requests{});
}

// Keys start at 1, so 0 and the first key past the last button are the edges: 4 for three modes, 2
// for the single eraser, 5 for four colours and 13 for twelve widths.
TEST_F(QZUIBoardMenusTest, KeysWithoutAButtonGiveNoToolNoColourAndNoWidth) {
  build();
  log().takeLines();
  QZUIPenMenuLayer* pen = menus_->bottom->getPenMenu();
  EXPECT_EQ(menus_->bottom->getModeMenu()->getMode(0), E_QZUI_MODE_NONE);
  EXPECT_EQ(menus_->bottom->getModeMenu()->getMode(4), E_QZUI_MODE_NONE);
  EXPECT_EQ(pen->getEraserMenu()->getMode(2), E_QZUI_MODE_NONE);
  EXPECT_EQ(pen->getColorMenu()->getPenColor(5), E_QZUI_PEN_COLOR_NONE);
  EXPECT_EQ(pen->getWidthMenu()->getPenWidth(13), E_QZUI_PEN_WIDTH_NONE);
  const std::string lines = log().takeLines();
  for (const char* file : {"QZUIModeRadioMenu.cpp", "QZUIPenColorRadioMenu.cpp", "QZUIPenWidthRadioMenu.cpp"}) {
    EXPECT_NE(lines.find(std::string("[QZUI] ERROR Classes/View/") + file), std::string::npos) << file;
  }
  // The colours' keys follow their creation order: black, red, blue, green.
  const int colours[] = {E_QZUI_PEN_COLOR_BLACK, E_QZUI_PEN_COLOR_RED, E_QZUI_PEN_COLOR_BLUE, E_QZUI_PEN_COLOR_GREEN};
  // Key 3 is blue, whose button is tag 105, and key 4 green with tag 104, so a key can't be worked
  // out from a tag. The plus prints the key as a number instead of a character.
  for (uint8_t key = 1; key <= 4; ++key) EXPECT_EQ(pen->getColorMenu()->getPenColor(key), colours[key - 1]) << +key;
  EXPECT_EQ(pen->getEraserMenu()->getMode(1), E_QZUI_MODE_ERASER);
}

TEST_F(QZUIBoardMenusTest, EveryTopButtonWritesItsLineAndAsksForItsItem) {
  build();
  struct Case {
    int tag;
    const char* line;
    std::string request;
  };
  // Builds the ending an upload request carries, the button's centre in whole points, from where
  // the button really stands, so the cases don't depend on the layout's numbers.
  const auto at = [](cocos2d::Node* button) {
    const cocos2d::Vec2 centre = qztest::worldCentre(button);
    char text[40];
    std::snprintf(text, sizeof text, " at %.0f,%.0f", centre.x, centre.y);
    return std::string(text);
  };
  // The order matters for the last two: the tap on 56 hides it and brings up 57, which can only
  // then be tapped. A null line means that no log line is looked for.
  const Case cases[] = {
      {66, "[User] Press add_page Button", "5 item 4"},
      {65, "[User] Press forward_page Button", "5 item 3"},
      {64, "[User] Press back_page Button", "5 item 2"},
      {67, "[User] Press switch_input Button", "5 item 5"},
      {68, "[User] Press camera_upload Button", "5 item 6" + at(node(68))},
      {69, "[User] Press image_upload Button", "5 item 7" + at(node(69))},
      {70, "[User] Press pdf_upload Button", "5 item 8" + at(node(70))},
      {60, "[User] Press logout", "13"},
      {56, nullptr, "16 type 1"},
      {57, nullptr, "16 type 0"},
  };
  log().takeLines();
  for (const Case& c : cases) {
    tap(c.tag);
    EXPECT_EQ(takeRequests(), Requests{c.request}) << "button " << c.tag;
    const std::string lines = log().takeLines();
    if (c.line != nullptr) {
      // The line break is part of the search, so nothing may follow the text on its line.
      EXPECT_NE(lines.find(std::string(c.line) + "\n"), std::string::npos) << lines;
    }
  }
  // The picture button's centre lies in the right half of the panel, which spans 0..180 from
  // the top of the frame.
  const cocos2d::Vec2 image = qztest::worldCentre(node(69));
  EXPECT_GT(image.x, 1024);
  // 40 down from the top of the frame and 70 more to the middle of a button 140 high, which gives
  // 1426.
  EXPECT_NEAR(image.y, 1536 - 40 - 70, 0.5);
}

// Whether the visible nodes of `list` stand side by side from its right edge with no gap.
::testing::AssertionResult closedFromTheRight(cocos2d::Node* list) {
  // Walks the children in their order, which has to run from right to left. With everything shown
  // the edge goes from 1024 to 632 after the pages, 628 after a separator, 456 after the input
  // button, 452 after the second separator and 56 after the uploads. Positions are taken as left
  // edges and compared exactly.
  float edge = list->getContentSize().width;
  for (cocos2d::Node* child : list->getChildren()) {
    if (!child->isVisible()) continue;
    const float right = child->getPositionX() + child->getContentSize().width;
    if (right != edge) {
      return ::testing::AssertionFailure() << "node " << child->getTag() << " ends at " << right << ", not " << edge;
    }
    edge = child->getPositionX();
  }
  return ::testing::AssertionSuccess();
}

// The first separator follows the input button. The second comes with the camera or the picture
// upload; the document upload alone does not bring it up.
TEST_F(QZUIBoardMenusTest, TheTopUpdateShowsSeparatorsOnlyBetweenShownGroupsAndClosesTheRowAtOnce) {
  build();
  QZUITopMenuLayer* top = menus_->top;
  struct Case {
    const char* name;
    bool input, camera, image, document;
    bool afterPages, afterInput;
  };
  const Case cases[] = {
      {"everything", true, true, true, true, true, true},
      {"only the document upload", true, false, false, true, true, false},
      {"pictures", true, false, true, true, true, true},
      {"camera", true, true, false, false, true, true},
      {"no input switching", false, false, true, true, false, true},
      {"nothing but pages", false, false, false, false, false, false},
  };
  QZUIInputSwitchingMenu* input = top->getInputSwitchingMenu();
  QZUIFileCommunicationMenu* files = top->getFileCommunicationMenu();
  // The cases share one set of menus, so each sets all four items and nothing carries over from
  // the case before.
  for (const Case& c : cases) {
    input->setItemEnabled(input->getSwitchInputKey(), c.input);
    files->setItemEnabled(files->getCameraUploadKey(), c.camera);
    files->setItemEnabled(files->getImageUploadKey(), c.image);
    files->setItemEnabled(files->getDocumentUploadKey(), c.document);
    top->update();
    EXPECT_EQ(top->getSeparator(0)->isVisible(), c.afterPages) << c.name;
    EXPECT_EQ(top->getSeparator(1)->isVisible(), c.afterInput) << c.name;
    EXPECT_FALSE(top->getSeparator(2)->isVisible()) << c.name;
    // One update has to do both, show or hide and lay out again; a row that closed up only at the
    // next update would still have a gap here.
    EXPECT_TRUE(closedFromTheRight(files->getParent())) << c.name;
  }
}

TEST_F(QZUIBoardMenusTest, HidingTheInputButtonMovesTheUploadsUpInTheSameUpdate) {
  build();
  QZUITopMenuLayer* top = menus_->top;
  // Laid out at creation: pages 392 wide from the right edge (1024), a separator, input 172,
  // a separator, uploads 396.
  EXPECT_EQ(top->getPageMenu()->getPositionX(), 632);
  EXPECT_EQ(top->getInputSwitchingMenu()->getPositionX(), 456);
  EXPECT_EQ(top->getFileCommunicationMenu()->getPositionX(), 56);

  QZUIInputSwitchingMenu* input = top->getInputSwitchingMenu();
  input->setItemEnabled(input->getSwitchInputKey(), false);
  top->update();
  EXPECT_FALSE(top->getSeparator(0)->isVisible());
  // The input button and one separator are gone, so the uploads start at 232 instead of 56, a move
  // of 172 + 4.
  EXPECT_EQ(top->getFileCommunicationMenu()->getPositionX(), 632 - 4 - 396);
  // The logout menu is not part of that row and keeps its place at the left.
  EXPECT_EQ(top->getLogoutMenu()->getPositionX(), 0);
}

// The toggle swaps its two buttons on the tap itself, without waiting for an answer, so a tap let
// through during the slide would turn it round again too early.
TEST_F(QZUIBoardMenusTest, TheToolMenuTogglesAndAsksButIgnoresTapsWhileThePanelsSlide) {
  build();
  tap(56);
  EXPECT_EQ(takeRequests(), Requests{"16 type 1"});
  EXPECT_FALSE(node(56)->isVisible());
  EXPECT_TRUE(node(57)->isVisible());

  // The model's answer slides the panels; until the bottom one stops, taps do nothing.
  menus_->bottom->slideOut();
  menus_->top->slideOut();
  // One short step leaves the panels on their way; the 0.3 s further down bring the bottom one to
  // rest.
  menus_->step(0.05f);
  tap(57);
  EXPECT_EQ(takeRequests(), Requests{});
  // An ignored tap must not swap the buttons either, or the toggle would no longer match the
  // panels.
  EXPECT_TRUE(node(57)->isVisible());
  menus_->step(0.3f);
  tap(57);
  EXPECT_EQ(takeRequests(), Requests{"16 type 0"});
  EXPECT_TRUE(node(56)->isVisible());
  EXPECT_FALSE(node(57)->isVisible());

  // A state that cannot be asked counts as not sliding.
  screen_.answerMenuState = false;
  // The panel is on the move again, as in the ignored tap above, but now the screen can't say so,
  // and the tap gets through.
  menus_->bottom->slide();
  menus_->step(0.05f);
  tap(56);
  EXPECT_EQ(takeRequests(), Requests{"16 type 1"});
}

}  // namespace
}  // namespace qz_client_ui
