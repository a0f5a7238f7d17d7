// The board screen: the scene's make-up and lifetime, strokes from touches, gestures as frame
// actions, and the menu, view-mode and delay-dialog view updates; over a recording controller
// on a headless board frame.
#include "Classes/View/QZUIQuillmarkScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommon.h"
#include "Classes/View/QZUIBottomMenuLayer.h"
#include "Classes/View/QZUIModalLayerOneButton.h"
#include "Classes/View/QZUIQuillmarkUILayer.h"
#include "Classes/View/QZUITopMenuLayer.h"
#include "tests/Classes/View/BoardSceneFixture.h"
#include "tests/client/LogCapture.h"

namespace qz_client_ui {
namespace {

using cocos2d::Vec2;
using Strokes = std::vector<std::string>;

// One capture per process.
qztest::LogCapture& logCapture() {
  static qztest::LogCapture capture;
  return capture;
}

// The mode given here sets up the bottom panel. The tool a stroke is drawn with is asked of the
// controller, so a test that changes the tool sets controller_.mode. Enabling either the pen or
// the marker unblocks drawing, and the move tool stays allowed throughout.
void allowDrawing(QZUIScene* scene, bool pen = true, bool marker = true, int mode = E_QZUI_MODE_PEN) {
  QZUIViewParamBottomMenu menu;
  menu.mode = mode;
  menu.penEnabled = pen;
  menu.markerEnabled = marker;
  menu.moveEnabled = true;
  scene->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, &menu);
}

// Sends the gesture through the recognizer singleton, as the window services would. The recorded
// request shows the stroke id and the phase but not the place or the scale, so fixed values are
// enough.
void pinch(int phase) {
  QZUIGestureEventParamPinch pinch;
  pinch.x = 1024;
  pinch.y = 768;
  pinch.scale = 1.5f;
  pinch.phase = phase;
  QZUIGestureRecognizerCommon::getInstance()->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &pinch);
}

void pan(int phase) {
  QZUIGestureEventParamPan pan;
  pan.x = 900;
  pan.y = 700;
  pan.phase = phase;
  QZUIGestureRecognizerCommon::getInstance()->notifyGesture(QZUI_GESTURE_TYPE_PAN, &pan);
}

// Each test gets a new board on which drawing is already allowed. A layer that has had no
// bottom-menu update sends no strokes.
class QZUIQuillmarkSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    logCapture();
    board_ = std::make_unique<qztest::BoardScene>(&controller_);
    ASSERT_TRUE(board_->built());
    allowDrawing(board_->sceneFace);
    // Cleared last, so that the requests and queries made while the board was set up do not appear
    // in a test's expectations.
    controller_.requests.clear();
    controller_.queries.clear();
  }
  void TearDown() override { board_.reset(); }

  QZUIQuillmarkUILayer* ui() const { return board_->ui(); }
  // Whether node `tag` of the board scene is shown; a missing one fails the test.
  bool shown(int tag) const {
    // EXPECT is used because ASSERT cannot leave a function that returns a value. The null check
    // after it lets a missing node count as hidden instead of crashing.
    cocos2d::Node* node = qztest::findTag(board_->scene, tag);
    EXPECT_NE(node, nullptr) << tag;
    return node != nullptr && qztest::shownOnScreen(node);
  }

  // Must outlive board_, which points to it; members are destroyed in reverse order of
  // declaration.
  qztest::BoardController controller_;
  std::unique_ptr<qztest::BoardScene> board_;
};

// The letter-boxed picture spans y 192 to 1344 over the full width; the bottom panel covers
// y 0 to 204, so its top 12 units lie over the picture.
struct StrokeCase {
  // Each inner path is one touch: pressed at the first point, moved through the middle ones and
  // lifted at the last. A request reads "7 moved id 2 700,800>720,810", with the previous point
  // before the arrow and the new one after it.
  const char* name;
  std::vector<std::vector<Vec2>> paths;
  Strokes expected;
};

// A stroke that leaves the picture is cut at its edge, while over the bottom panel it ends at the
// last point before the panel. At (1000,200) the finger is still on the picture, above 192, but
// under the panel's top of 204, so the stroke ends at (1000,300) with no length. A lift is not
// cut: released at (1000,60), the end goes out with that point.
TEST_F(QZUIQuillmarkSceneTest, TouchesBecomeNumberedStrokesThatEndAndBeginAgainAtThePicturesEdges) {
  // Edge points are interpolated and rounded. From (1900,768) to (2100,800) the path meets x 2048
  // after 148 of 200 units, at y 768 + 32 * 0.74 = 791.68, sent as 792. On the way back to
  // (1950,790) it meets the edge at 796.53, sent as 797. Coming back in starts a new id.
  const StrokeCase cases[] = {
      {"each stroke of the visit takes the next id",
       {{{500, 700}, {600, 700}}, {{700, 800}, {720, 810}, {800, 800}}},
       {"7 began id 1 500,700>500,700", "7 ended id 1 500,700>600,700", "7 began id 2 700,800>700,800",
        "7 moved id 2 700,800>720,810", "7 ended id 2 720,810>800,800"}},
      {"over the window's edge and back: ended and begun where the path crosses the edge",
       {{{1900, 768}, {2100, 800}, {1950, 790}, {1900, 790}}},
       {"7 began id 1 1900,768>1900,768", "7 ended id 1 1900,768>2048,792", "7 began id 2 2048,797>1950,790",
        "7 ended id 2 1950,790>1900,790"}},
      {"onto the bottom panel where it lies over the picture: ended at the last point before it",
       {{{1000, 400}, {1000, 300}, {1000, 200}, {1000, 190}}},
       {"7 began id 1 1000,400>1000,400", "7 moved id 1 1000,400>1000,300", "7 ended id 1 1000,300>1000,300"}},
      {"begun on a menu: nothing until the finger enters the picture, then begun at the edge",
       {{{1350, 100}, {1350, 150}, {1350, 400}, {1350, 500}}},
       {"7 began id 1 1350,192>1350,400", "7 ended id 1 1350,400>1350,500"}},
      {"lifted off the picture after leaving it, or back on it without a move: nothing more",
       {{{1000, 700}, {1000, 100}, {1000, 90}}, {{800, 700}, {800, 120}, {800, 600}}, {{600, 600}, {600, 600}}},
       {"7 began id 1 1000,700>1000,700", "7 ended id 1 1000,700>1000,192", "7 began id 2 800,700>800,700",
        "7 ended id 2 800,700>800,192", "7 began id 3 600,600>600,600", "7 ended id 3 600,600>600,600"}},
      {"lifted while inside: the end is sent at the release point even off the picture",
       {{{1000, 700}, {1000, 60}}},
       {"7 began id 1 1000,700>1000,700", "7 ended id 1 1000,700>1000,60"}},
  };
  for (const StrokeCase& c : cases) {
    // Ids count up for as long as a layer lives, and each case expects to start at 1, so a new
    // board is needed. The old one goes first so that two layers never listen at once.
    board_.reset();
    board_ = std::make_unique<qztest::BoardScene>(&controller_);
    ASSERT_TRUE(board_->built());
    // The new layer blocks drawing until it gets this update; without it each case would record no
    // strokes.
    allowDrawing(board_->sceneFace);
    controller_.requests.clear();
    for (const std::vector<Vec2>& path : c.paths) board_->finger.stroke(path);
    EXPECT_EQ(controller_.strokes(), c.expected) << c.name;
  }
}

TEST_F(QZUIQuillmarkSceneTest, ACancelledTouchEndsItsStrokeLikeALift) {
  board_->finger.press({1000, 700});
  board_->finger.moveTo({1010, 700});
  // The cancel carries a point of its own, and the end is drawn to it: the last segment runs from
  // 1010 to 1020.
  board_->finger.cancel({1020, 700});
  EXPECT_EQ(controller_.strokes(), (Strokes{"7 began id 1 1000,700>1000,700", "7 moved id 1 1000,700>1010,700",
                                            "7 ended id 1 1010,700>1020,700"}));
}

TEST_F(QZUIQuillmarkSceneTest, ASecondFingerNeverWrites) {
  // Finger 1 makes a complete stroke while the first finger is down. It must neither send anything
  // nor take an id, nor cut the first stroke short, which still ends as id 1.
  qztest::BoardFinger second(1);
  board_->finger.press({500, 700});
  second.stroke({{900, 700}, {950, 700}, {1000, 700}});
  board_->finger.release({520, 700});
  EXPECT_EQ(controller_.strokes(), (Strokes{"7 began id 1 500,700>500,700", "7 ended id 1 500,700>520,700"}));
}

TEST_F(QZUIQuillmarkSceneTest, TheMoveToolSendsNothingAndKeepsTheId) {
  // Changed on the controller alone, without a view update: the layer asks it for the tool when a
  // touch comes in.
  controller_.mode = E_QZUI_MODE_MOVE;
  board_->finger.stroke({{500, 700}, {600, 700}, {700, 700}});
  EXPECT_TRUE(controller_.strokes().empty());
  controller_.mode = E_QZUI_MODE_MARKER;
  board_->finger.stroke({{500, 700}, {600, 700}});
  // Id 1 here shows that the stroke made with the move tool did not use one up.
  EXPECT_EQ(controller_.strokes(), (Strokes{"7 began id 1 500,700>500,700", "7 ended id 1 500,700>600,700"}));
}

// Blocking stops the sending, not the counting. The first stroke takes id 1; the second takes 2,
// leaves the picture at x 2100 and takes 3 on its return, so the next visible stroke is number 4.
TEST_F(QZUIQuillmarkSceneTest, WithoutPenAndMarkerNothingIsSentButTheIdsStillGrow) {
  allowDrawing(board_->sceneFace, false, false, E_QZUI_MODE_ERASER);
  EXPECT_TRUE(ui()->isDrawingBlocked());
  board_->finger.stroke({{500, 700}, {600, 700}});
  board_->finger.stroke({{500, 700}, {2100, 700}, {600, 700}, {700, 700}});
  EXPECT_TRUE(controller_.strokes().empty());
  EXPECT_EQ(ui()->getStrokeId(), 3);
  // The marker alone is enough to unblock drawing; the pen stays off.
  allowDrawing(board_->sceneFace, false, true, E_QZUI_MODE_MARKER);
  board_->finger.stroke({{500, 700}, {600, 700}});
  EXPECT_EQ(controller_.strokes(), (Strokes{"7 began id 4 500,700>500,700", "7 ended id 4 500,700>600,700"}));
}

TEST_F(QZUIQuillmarkSceneTest, ARefusedToolQueryDropsTheStepWithTheErrorLine) {
  logCapture().takeLines();
  controller_.refusedQueries = {E_QZUI_CONTROL_PARAM_GET_TYPE_CONFIG};
  board_->finger.stroke({{500, 700}, {600, 700}, {700, 700}});
  EXPECT_TRUE(controller_.strokes().empty());
  // With no tool known the stroke never begins, so unlike in blocked drawing the id does not grow.
  EXPECT_EQ(ui()->getStrokeId(), 0);
  const std::string lines = logCapture().takeLines();
  EXPECT_NE(lines.find("[QZUI] ERROR Classes/View/QZUIQuillmarkUILayer.cpp:"), std::string::npos) << lines;

  // Without the picture's rectangle no point can be drawn on.
  controller_.refusedQueries = {E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT};
  // Assigning the set replaced the earlier refusal, so the tool query is answered again and the
  // missing rectangle alone stops the stroke.
  board_->finger.stroke({{500, 700}, {600, 700}});
  EXPECT_TRUE(controller_.strokes().empty());
}

TEST_F(QZUIQuillmarkSceneTest, TheLayerWatchesTouchesWithoutSwallowingThem) {
  int reachedBeneath = 0;
  // Scene-graph priority offers a touch to the topmost node first. The video lies under the layer,
  // so this listener hears the press only if the layer has not swallowed it.
  cocos2d::EventListenerTouchOneByOne* beneath = cocos2d::EventListenerTouchOneByOne::create();
  // The counter is raised before the comparison, so the result is true and this listener claims
  // the touch as well. The layer must still get its stroke.
  beneath->onTouchBegan = [&](cocos2d::Touch*, cocos2d::Event*) { return ++reachedBeneath > 0; };
  board_->videoNode->getEventDispatcher()->addEventListenerWithSceneGraphPriority(beneath, board_->videoNode);
  board_->finger.stroke({{500, 700}, {600, 700}});
  EXPECT_EQ(reachedBeneath, 1);
  EXPECT_EQ(controller_.strokes().size(), 2u);
}

TEST_F(QZUIQuillmarkSceneTest, GesturesBecomeFrameActionsCarryingTheCurrentStroke) {
  // No stroke has begun yet, so this gesture goes out with id 0.
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  board_->finger.press({1000, 700});
  board_->finger.moveTo({1010, 700});
  // The window services report the zoom's begin at once and the touch's cancel later.
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  // The zoom's begin comes while stroke 1 is still open and carries its id; the stroke's end
  // follows. The cancel repeats the last point, so that end has no length.
  board_->finger.cancel({1010, 700});
  pinch(QZUI_GESTURE_PHASE_MOVED);
  pinch(QZUI_GESTURE_PHASE_ENDED);
  pinch(QZUI_GESTURE_PHASE_NONE);
  // Values outside the named phases, here 7 and below -1, are sent on as phase 3, the same as the
  // NONE phase.
  pinch(7);
  pan(QZUI_GESTURE_PHASE_BEGAN);
  pan(QZUI_GESTURE_PHASE_ENDED);
  pan(-1);
  // Another type, and a parameter of the other class, are ignored.
  QZUIGestureEventParamPan wrongClass;
  // The type says pinch but the object is a pan, so nothing may be sent. The comparison of the
  // whole request list below would show any extra entry.
  QZUIGestureRecognizerCommon::getInstance()->notifyGesture(QZUI_GESTURE_TYPE_PINCH, &wrongClass);
  QZUIGestureRecognizerCommon::getInstance()->notifyGesture(4, &wrongClass);
  EXPECT_EQ(controller_.requests,
            (Strokes{"6 pinch id 0 phase 0", "7 began id 1 1000,700>1000,700", "7 moved id 1 1000,700>1010,700",
                     "6 pinch id 1 phase 0", "7 ended id 1 1010,700>1010,700", "6 pinch id 1 phase 1",
                     "6 pinch id 1 phase 2", "6 pinch id 1 phase 3", "6 pinch id 1 phase 3", "6 pan id 1 phase 0",
                     "6 pan id 1 phase 2", "6 pan id 1 phase 3"}));
}

TEST_F(QZUIQuillmarkSceneTest, GesturesWaitWhileTheDelayDialogIsShown) {
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIDEO_DELAYED, nullptr);
  // A second delay report while the dialog is up must not add another one; the count of children
  // tagged 111 shows this.
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIDEO_DELAYED, nullptr);
  ASSERT_NE(ui()->getDelayDialog(), nullptr);
  int dialogs = 0;
  for (cocos2d::Node* child : ui()->getChildren()) dialogs += child->getTag() == 111;
  EXPECT_EQ(dialogs, 1);
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  pan(QZUI_GESTURE_PHASE_BEGAN);
  EXPECT_TRUE(controller_.requests.empty());

  ASSERT_TRUE(board_->tap(117));
  EXPECT_EQ(ui()->getDelayDialog(), nullptr);
  // The node has to be gone from the scene, not just forgotten by the getter, or it would go on
  // covering the screen.
  EXPECT_EQ(qztest::findTag(board_->scene, 111), nullptr);
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  // Just the new pinch is there: gestures made under the dialog are dropped, not kept for later.
  EXPECT_EQ(controller_.requests, (Strokes{"6 pinch id 0 phase 0"}));
}

// Mind the order of the flags in a row: marker, pen, move, then the expected block. The second
// row, for example, allows the marker alone.
struct BottomMenuCase {
  int mode;
  bool marker, pen, move;
  bool blocked;
};

// Whether drawing is blocked follows from the pen and marker flags and not from the mode: with the
// move mode chosen, drawing is open when both are allowed and blocked when neither is. The rows
// run on one board, so each update must also undo what the previous one showed or hid.
TEST_F(QZUIQuillmarkSceneTest, TheBottomMenuUpdateBlocksDrawingWithoutPenAndMarkerAndShowsTheAllowedTools) {
  const BottomMenuCase cases[] = {
      {E_QZUI_MODE_PEN, true, true, true, false},    {E_QZUI_MODE_MARKER, true, false, false, false},
      {E_QZUI_MODE_PEN, false, true, true, false},   {E_QZUI_MODE_ERASER, false, false, true, true},
      {E_QZUI_MODE_MOVE, true, true, true, false},   {E_QZUI_MODE_MOVE, false, false, true, true},
      {E_QZUI_MODE_NONE, false, false, false, true},
  };
  for (const BottomMenuCase& c : cases) {
    QZUIViewParamBottomMenu menu;
    menu.mode = c.mode;
    menu.markerEnabled = c.marker;
    menu.penEnabled = c.pen;
    menu.moveEnabled = c.move;
    board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, &menu);
    const std::string name = "mode " + std::to_string(c.mode);
    EXPECT_EQ(ui()->isDrawingBlocked(), c.blocked) << name;
    EXPECT_EQ(shown(82), c.pen) << name;
    EXPECT_EQ(shown(81), c.marker) << name;
    EXPECT_EQ(shown(83), c.move) << name;
  }
  // A parameter of another class changes nothing.
  QZUIViewParamTopMenu other;
  // The last row left drawing blocked, so this checks that a parameter without the tool flags does
  // not open it.
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, &other);
  EXPECT_TRUE(ui()->isDrawingBlocked());
}

TEST_F(QZUIQuillmarkSceneTest, TheTopMenuUpdateShowsAndEnablesExactlyTheAllowedButtons) {
  // Pairs a button's tag with the flag that governs it, through a pointer to member, so one loop
  // can both set and check the flags. Buttons 65 and 64 share page_sw and must appear and vanish
  // together.
  struct Button {
    int tag;
    bool QZUIViewParamTopMenu::*flag;
  };
  const Button buttons[] = {{66, &QZUIViewParamTopMenu::page_add}, {65, &QZUIViewParamTopMenu::page_sw},
                            {64, &QZUIViewParamTopMenu::page_sw},  {67, &QZUIViewParamTopMenu::input_sw},
                            {68, &QZUIViewParamTopMenu::camera},   {69, &QZUIViewParamTopMenu::file},
                            {70, &QZUIViewParamTopMenu::document}};
  // Relies on the flags being off in a newly made parameter.
  const QZUIViewParamTopMenu allOff;
  QZUIViewParamTopMenu allOn;
  allOn.page_add = allOn.page_sw = allOn.input_sw = allOn.camera = allOn.file = allOn.document = true;
  std::vector<QZUIViewParamTopMenu> cases = {allOn, allOff};
  // Adds a case per button with its flag alone set, seven after the two extremes. The page_sw case
  // comes up twice because two buttons use it.
  for (const Button& button : buttons) {
    QZUIViewParamTopMenu only = allOff;
    only.*button.flag = true;
    cases.push_back(only);
  }
  for (QZUIViewParamTopMenu& c : cases) {
    board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, &c);
    for (const Button& button : buttons) {
      // The cast gives null both for a missing tag and for a node that is no menu item, so the
      // assertion covers both.
      auto* item = dynamic_cast<cocos2d::MenuItem*>(qztest::findTag(board_->scene, button.tag));
      ASSERT_NE(item, nullptr) << button.tag;
      EXPECT_EQ(item->isEnabled(), c.*button.flag) << button.tag;
      EXPECT_EQ(qztest::shownOnScreen(item), c.*button.flag) << button.tag;
    }
  }
  // The row is laid out again: with only the document button, it sits at the right end.
  QZUIViewParamTopMenu document = allOff;
  document.document = true;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_TOP_MENU, &document);
  // A bound instead of an exact place: the window is 2048 wide, so beyond 1800 means the right end
  // without fixing the margins.
  const float right = qztest::worldCentre(qztest::findTag(board_->scene, 70)).x;
  EXPECT_GT(right, 1800.0f);
}

TEST_F(QZUIQuillmarkSceneTest, ViewModesSlideThePanelsAndQueryFiveSeesOnlyTheBottomOne) {
  QZUIControlParamUIFrameState state;
  // Checks that the query is answered and returns the fresh value; the one state object is filled
  // again on each call.
  auto moving = [&] {
    EXPECT_TRUE(ui()->notifyGetQZUI(E_QZUI_CONTROL_PARAM_GET_TYPE_UI_FRAME_STATE, &state));
    return state.moving;
  };
  QZUIViewParamViewMode mode;
  mode.mode = E_QZUI_VIEW_MODE_NONE;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &mode);
  // The NONE mode must not start a slide, so neither panel may have an action running.
  EXPECT_EQ(ui()->getBottomMenu()->getNumberOfRunningActions(), 0);
  EXPECT_EQ(ui()->getTopMenu()->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(moving());

  mode.mode = E_QZUI_VIEW_MODE_PAN_SCAN;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &mode);
  board_->step(0.1f);
  // The same mode again, 0.1 into the slide, must be ignored. A restart would put the end off past
  // the next 0.2, and the check after that step would still see movement.
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &mode);
  EXPECT_EQ(ui()->getBottomMenu()->getNumberOfRunningActions(), 1);
  EXPECT_EQ(ui()->getTopMenu()->getNumberOfRunningActions(), 1);
  EXPECT_TRUE(moving());
  // The slide was not started again: it ends at its own time.
  board_->step(0.2f);
  EXPECT_FALSE(moving());
  EXPECT_EQ(ui()->getBottomMenu()->getState(), QZUIMenuLayer::kHidden);
  EXPECT_EQ(ui()->getTopMenu()->getState(), QZUIMenuLayer::kHidden);
  // Hidden means moved out by the full height: the bottom panel, 204 high, goes from 0 to -204.
  // The top one goes from 1356 up to 1536, the window's upper edge.
  EXPECT_FLOAT_EQ(ui()->getBottomMenu()->getPositionY(), -204.0f);
  EXPECT_FLOAT_EQ(ui()->getTopMenu()->getPositionY(), 1536.0f);

  mode.mode = E_QZUI_VIEW_MODE_LETTER_BOX;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &mode);
  board_->step(0.3f);
  EXPECT_EQ(ui()->getBottomMenu()->getState(), QZUIMenuLayer::kShown);
  EXPECT_FLOAT_EQ(ui()->getTopMenu()->getPositionY(), 1356.0f);

  // Slides the top panel by itself. The query must still answer that nothing moves, because it
  // looks at the bottom panel alone.
  ui()->getTopMenu()->slideOut();
  EXPECT_FALSE(moving());

  logCapture().takeLines();
  QZUIViewParamTopMenu wrong;
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIEW_MODE, &wrong);
  EXPECT_NE(logCapture().takeLines().find("[QZUI] ERROR Classes/View/QZUIQuillmarkUILayer.cpp:"), std::string::npos);
}

// Uses a controller and a scene of its own instead of the fixture's, since SetUp has already let
// the first frames pass and cleared their requests.
TEST_F(QZUIQuillmarkSceneTest, TheFirstFrameSetsTheMarkerAndAsksForThePermissionsOnceTheSceneRuns) {
  qztest::BoardController fresh;
  QZUIScene* face = nullptr;
  cocos2d::QZNode* video = cocos2d::QZNode::create();
  cocos2d::StrokeNode* stroke = cocos2d::StrokeNode::createWithKrtControl();
  cocos2d::Scene* scene = QZUIQuillmarkScene::createScene(&fresh, &face, video, stroke);
  ASSERT_NE(scene, nullptr);
  // A created scene is autoreleased, and the frame run next would free it. This reference holds it
  // until the director has taken it over.
  scene->retain();
  cocos2d::Director::getInstance()->mainLoop(0.0f);
  // The frame went by while the scene was not the running one, so its first requests must still be
  // waiting.
  EXPECT_TRUE(fresh.requests.empty());
  EXPECT_EQ(face->getNetworkLimitTime(), 10);
  EXPECT_EQ(face->getSceneType(), 1);
  // Drawn in the order added: picture, ink, menus and dialogs.
  ASSERT_EQ(scene->getChildrenCount(), 3);
  EXPECT_EQ(scene->getChildren().at(0), video);
  EXPECT_EQ(scene->getChildren().at(1), stroke);
  // A cast across the class: `face` is the same object seen through its QZUIScene side, and the
  // comparison needs the node.
  EXPECT_EQ(scene->getChildren().at(2), dynamic_cast<QZUIQuillmarkScene*>(face));

  cocos2d::Director::getInstance()->replaceScene(scene);
  scene->release();
  board_->step(0.2f);
  // The order counts too: the tool is set first, with mode 1, and the permissions are asked for
  // after it.
  EXPECT_EQ(fresh.requests, (Strokes{"0 mode 1 width 0 color 0", "1"}));
  // View update 4 asks again.
  face->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONFIG_UPDATED, nullptr);
  EXPECT_EQ(fresh.requests.back(), "1");
  // Until the bottom-menu update, nothing is drawn.
  fresh.requests.clear();
  // No bottom-menu update has been sent to this scene, so its layer is still in the blocked state
  // it was created in.
  qztest::BoardFinger finger;
  finger.stroke({{500, 700}, {600, 700}});
  EXPECT_TRUE(fresh.strokes().empty());
}

TEST_F(QZUIQuillmarkSceneTest, RemovingTheBoardNodesTwiceDetachesThemOnce) {
  // Its delay of 10 is far longer than the test runs, so it can only vanish by being cancelled
  // when the node is cleaned up.
  board_->videoNode->scheduleOnce([](float) {}, 10.0f, "marker");
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES, nullptr);
  EXPECT_EQ(board_->videoNode->getParent(), nullptr);
  EXPECT_EQ(board_->strokeNode->getParent(), nullptr);
  EXPECT_FALSE(board_->videoNode->isRunning());
  // Detached with clean-up: what the node had scheduled is gone.
  EXPECT_FALSE(board_->videoNode->isScheduled("marker"));
  // Held elsewhere again, as after a later visit: a second update leaves them alone.
  board_->scene->addChild(board_->videoNode);
  // The scene must have let go of the nodes at the first update. If it still acted on them, this
  // one would pull the picture out of its new parent.
  board_->sceneFace->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES, nullptr);
  EXPECT_EQ(board_->videoNode->getParent(), board_->scene);
  // Leaves the node without a parent again, as the first update had, before the fixture takes the
  // board down.
  board_->videoNode->removeFromParent();
}

TEST_F(QZUIQuillmarkSceneTest, GoneWithItsSceneTheLayerHearsNoGestureAndNoPickerResult) {
  // The layer has several base classes, so the cast yields the address of its listener part, which
  // is the one the picker holds.
  EXPECT_EQ(QZUIFilePickerCommon::getInstance()->getResultListener(), static_cast<QZUIFilePickerCommonListener*>(ui()));
  board_.reset();
  EXPECT_EQ(QZUIFilePickerCommon::getInstance()->getResultListener(), nullptr);
  controller_.requests.clear();
  // The controller is still alive after the board, so a layer that had stayed registered would
  // show up here as a recorded request.
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  EXPECT_TRUE(controller_.requests.empty());
}

TEST_F(QZUIQuillmarkSceneTest, ReplacedInTheFrameThatCreatedItTheSceneIsFreedAndSendsNothing) {
  // Separate from the fixture's controller, so that whatever the short-lived scene sends can be
  // told apart.
  qztest::BoardController fresh;
  cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
  // The board state's entry and a failure dispatched right after it, in one frame.
  scheduler->performFunctionInCocosThread([&] {
    QZUIScene* face = nullptr;
    // The scene can be created without picture and ink nodes; this test needs neither.
    cocos2d::Scene* scene = QZUIQuillmarkScene::createScene(&fresh, &face, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    cocos2d::Director::getInstance()->replaceScene(scene);
  });
  scheduler->performFunctionInCocosThread(
      [] { cocos2d::Director::getInstance()->replaceScene(cocos2d::Scene::create()); });
  // Longer than the 0.2 in which a scene that does run sends its first requests, so an empty list
  // means that they are not coming, not that they are late.
  board_->step(0.3f);
  EXPECT_TRUE(fresh.requests.empty());
  // A cleared listener is the sign that the layer was destroyed: had the scene leaked, its layer
  // would still be registered here.
  EXPECT_EQ(QZUIFilePickerCommon::getInstance()->getResultListener(), nullptr);
  pinch(QZUI_GESTURE_PHASE_BEGAN);
  EXPECT_TRUE(fresh.requests.empty());
}

}  // namespace
}  // namespace qz_client_ui
