// The session model's video and stroke nodes: holding and releasing them, the view transform
// they are created with, and the requests and queries that reach them. No display: the video
// node does its GL work only at its first draw, and the director gets a headless view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIScreenMetrics.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "nodes/QZNode.h"
#include "nodes/QZViewState.h"
#include "nodes/StrokeNode.h"
#include "tests/Classes/Common/FakeScreenMetrics.h"
#include "tests/Classes/Model/ModelFixture.h"
#include "tests/nodes/ViewFixture.h"

using namespace qz_client_ui;
using cocos2d::QZViewState;

namespace {

// Ends before the line number, so the checks do not depend on where in the model the error is
// logged.
constexpr char kRefusedLine[] = "[QZUI] ERROR Classes/Model/QZUIQuillmarkModel.cpp:";

class QZUIQuillmarkModelNodeTest : public qztest::ModelFixture {
 protected:
  // The gestures below use coordinates of this 1920 x 1080 view, such as its centre 960, 540.
  void SetUp() override {
    qztest::useVisibleSize(1920, 1080);
    ModelFixture::SetUp();
  }

  // Creates both nodes through the model. It returns void because the fatal checks need that; they
  // leave this helper and not the calling test.
  void createNodes() {
    model_->createQZNode();
    model_->createStrokeNode();
    ASSERT_NE(model_->getQZNode(), nullptr);
    ASSERT_NE(model_->getStrokeNode(), nullptr);
    // Only the model's references remain once the frame's autorelease pool is cleared.
    runFrame();
  }

  // Sends one touch step as a request. The stroke id ties it to a later pinch or pan, which
  // cancels the stroke of the same id.
  bool touch(int type, int strokeId, cocos2d::Vec2 location, cocos2d::Vec2 previous) {
    QZUIControlParamTouch param;
    param.type = type;
    param.strokeId = strokeId;
    param.location = location;
    param.previousLocation = previous;
    return model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOUCH, &param);
  }

  // Sends one pinch step. The action field is left as the class sets it; a later test overwrites
  // it to get a mismatch.
  bool pinch(int phase, int strokeId, float x, float y, float scale) {
    QZUIControlParamFrameActionPinch param;
    param.phase = phase;
    param.strokeId = strokeId;
    param.x = x;
    param.y = y;
    param.scale = scale;
    return model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &param);
  }

  bool pan(int phase, int strokeId, float x, float y) {
    QZUIControlParamFrameActionPan param;
    param.phase = phase;
    param.strokeId = strokeId;
    param.x = x;
    param.y = y;
    return model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &param);
  }

  // Asks for the stroke state with the field preset to the opposite of the last answer. After a
  // false the preset is true, so a query that answers true without filling the field in would show
  // up as a change.
  bool writing() {
    QZUIControlParamStrokeState state;
    state.writing = !writingAnswer_;
    EXPECT_TRUE(model_->get(E_QZUI_CONTROL_PARAM_GET_TYPE_STROKE_STATE, &state));
    writingAnswer_ = state.writing;
    return state.writing;
  }

  bool writingAnswer_ = false;
};

// Counts references to show that the model owns exactly one of each node and gives up exactly that
// one.
TEST_F(QZUIQuillmarkModelNodeTest, TheModelHoldsOneReferenceOfEachNodeUntilItRemovesIt) {
  EXPECT_EQ(model_->getQZNode(), nullptr);
  EXPECT_EQ(model_->getStrokeNode(), nullptr);
  createNodes();
  cocos2d::QZNode* video = model_->getQZNode();
  cocos2d::StrokeNode* stroke = model_->getStrokeNode();
  // The pool's share went with the frame in createNodes(), which leaves the model's.
  EXPECT_EQ(video->getReferenceCount(), 1u);
  EXPECT_EQ(stroke->getReferenceCount(), 1u);

  // A second holder (the board scene) keeps them alive past their removal from the model.
  video->retain();
  stroke->retain();
  model_->removeQZNode();
  model_->removeStrokeNode();
  EXPECT_EQ(model_->getQZNode(), nullptr);
  EXPECT_EQ(model_->getStrokeNode(), nullptr);
  // Down from two to one: the model's reference is gone and the test's own remains.
  EXPECT_EQ(video->getReferenceCount(), 1u);
  EXPECT_EQ(stroke->getReferenceCount(), 1u);
  // Removing again changes nothing.
  model_->removeQZNode();
  // If a repeated removal released again, the count would reach zero and the releases below would
  // touch destroyed nodes.
  model_->removeStrokeNode();
  video->release();
  stroke->release();
}

TEST_F(QZUIQuillmarkModelNodeTest, CreatingAgainReleasesTheNodeStillHeld) {
  createNodes();
  cocos2d::QZNode* firstVideo = model_->getQZNode();
  cocos2d::StrokeNode* firstStroke = model_->getStrokeNode();
  // Holding the first nodes keeps their counts readable after the replacement. It also keeps their
  // addresses in use, so a new node cannot get the same one and the comparison means something.
  firstVideo->retain();
  firstStroke->retain();
  createNodes();
  EXPECT_NE(model_->getQZNode(), firstVideo);
  EXPECT_NE(model_->getStrokeNode(), firstStroke);
  EXPECT_EQ(firstVideo->getReferenceCount(), 1u);
  EXPECT_EQ(firstStroke->getReferenceCount(), 1u);
  firstVideo->release();
  firstStroke->release();
}

TEST_F(QZUIQuillmarkModelNodeTest, ANewVideoNodeStartsFromTheLayoutsVerticalOffset) {
  // Values unlike the starting ones, so that the reset by createQZNode() is visible.
  QZViewState::setZoom(3.0f);
  QZViewState::setPanOffset(cocos2d::Vec2(40.0f, -25.0f));
  model_->createQZNode();
  EXPECT_EQ(QZViewState::getZoom(), 1.0f);
  // Creating the node resets the zoom to 1 and replaces the old offset, x included, by the
  // layout's 12.
  EXPECT_EQ(QZViewState::getPanOffset(), cocos2d::Vec2(0.0f, 12.0f));
  // A pan gesture starts from the seeded offset and keeps it as the base.
  EXPECT_TRUE(pan(E_QZUI_TOUCH_TYPE_BEGAN, 0, 500.0f, 500.0f));
  // Began and ended at the same point, so the gesture adds nothing. A gesture whose base were zero
  // would end at 0, 0 instead of 0, 12.
  EXPECT_TRUE(pan(E_QZUI_TOUCH_TYPE_ENDED, 0, 500.0f, 500.0f));
  EXPECT_EQ(QZViewState::getPanOffset(), cocos2d::Vec2(0.0f, 12.0f));
}

TEST_F(QZUIQuillmarkModelNodeTest, OnAWideScreenTheVideoNodeStartsWithoutAVerticalOffset) {
  qztest::FakeScreenMetrics wide(2560, 1080);
  // The metrics object is local, so it is taken out again before the scope ends. It is needed just
  // while the node is created.
  QZUIScreenMetrics::setInstance(&wide);
  model_->createQZNode();
  QZUIScreenMetrics::setInstance(nullptr);
  EXPECT_EQ(QZViewState::getPanOffset(), cocos2d::Vec2(0.0f, 0.0f));
  EXPECT_EQ(QZUI_BOARD_NODE_OFFSET_Y, 0.0f);
}

// Missing nodes are an ordinary case: touch, pinch, pan and the rectangle query answer false
// without an error line, while the stroke-state query answers true and reports not writing.
TEST_F(QZUIQuillmarkModelNodeTest, WithoutNodesNodeRequestsAnswerFalseAndTheStrokeStateNotWriting) {
  log_.takeLines();
  EXPECT_FALSE(touch(E_QZUI_TOUCH_TYPE_BEGAN, 1, {100, 100}, {100, 100}));
  EXPECT_FALSE(pinch(E_QZUI_TOUCH_TYPE_BEGAN, 1, 900, 500, 1));
  EXPECT_FALSE(pan(E_QZUI_TOUCH_TYPE_BEGAN, 1, 900, 500));
  QZUIControlParamDrawRect rect;
  EXPECT_FALSE(model_->get(E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT, &rect));
  writingAnswer_ = true;
  EXPECT_FALSE(writing());
  EXPECT_EQ(log_.takeLines().find("ERROR"), std::string::npos);
}

TEST_F(QZUIQuillmarkModelNodeTest, TouchStepsDrawAStrokeThatThePinchOfItsIdCancelsAndTheZoomIsKept) {
  createNodes();
  EXPECT_FALSE(writing());
  EXPECT_TRUE(touch(E_QZUI_TOUCH_TYPE_BEGAN, 5, {600, 500}, {600, 500}));
  EXPECT_TRUE(touch(E_QZUI_TOUCH_TYPE_MOVED, 5, {640, 520}, {600, 500}));
  EXPECT_TRUE(touch(E_QZUI_TOUCH_TYPE_NONE, 5, {660, 530}, {640, 520}));
  // The stroke does not count as writing at once, so frames are run until the state changes.
  ASSERT_TRUE(runFramesUntil([&] { return writing(); }));

  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_BEGAN, 5, 960, 540, 1.0f));
  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_MOVED, 5, 960, 540, 2.0f));
  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_ENDED, 5, 960, 540, 2.0f));
  // A step without a phase is accepted but has no effect: its scale of 4 must not show in the
  // zoom, which stays at 2.
  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_NONE, 5, 960, 540, 4.0f));
  EXPECT_TRUE(runFramesUntil([&] { return !writing(); }));
  EXPECT_FLOAT_EQ(QZViewState::getZoom(), 2.0f);

  // The next pinch scales from the kept zoom.
  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_BEGAN, 6, 960, 540, 1.0f));
  EXPECT_TRUE(pinch(E_QZUI_TOUCH_TYPE_MOVED, 6, 960, 540, 1.5f));
  // Scale counts from the start of the gesture: the kept 2.0 times 1.5 gives 3.0.
  EXPECT_FLOAT_EQ(QZViewState::getZoom(), 3.0f);
}

TEST_F(QZUIQuillmarkModelNodeTest, APanCancelsTheStrokeOfItsIdAndMovesThePicture) {
  createNodes();
  // The zoom is set on the node directly, so no stroke id takes part before the pan.
  model_->getQZNode()->pinchBegan(960, 540);
  model_->getQZNode()->pinchMoved(2.0f);
  model_->getQZNode()->pinchEnded();
  EXPECT_TRUE(touch(E_QZUI_TOUCH_TYPE_BEGAN, 9, {600, 500}, {600, 500}));
  ASSERT_TRUE(runFramesUntil([&] { return writing(); }));
  // Read after the zoom, so a shift caused by the pinch is not taken for the pan's.
  const cocos2d::Vec2 before = QZViewState::getPanOffset();

  EXPECT_TRUE(pan(E_QZUI_TOUCH_TYPE_BEGAN, 9, 900, 500));
  EXPECT_TRUE(pan(E_QZUI_TOUCH_TYPE_MOVED, 9, 950, 520));
  EXPECT_TRUE(pan(E_QZUI_TOUCH_TYPE_ENDED, 9, 950, 520));
  EXPECT_TRUE(runFramesUntil([&] { return !writing(); }));
  EXPECT_NE(QZViewState::getPanOffset(), before);
}

// The action field and the concrete class must agree. Each mismatch is refused, but not each one
// is logged, so the table holds the log expectation per row.
TEST_F(QZUIQuillmarkModelNodeTest, AFrameActionOfTheWrongConcreteClassIsRefused) {
  createNodes();
  struct Case {
    const char* name;
    QZUIControlParamFrameAction* param;
    int action;
    bool logged;
  };
  QZUIControlParamFrameActionPan panAsPinch;
  QZUIControlParamFrameActionPinch pinchAsPan;
  QZUIControlParamFrameActionPinch tap;
  QZUIControlParamTouch touchParam;
  const Case cases[] = {
      {"a pan that says pinch", &panAsPinch, E_QZUI_FRAME_ACTION_PINCH, true},
      {"a pinch that says pan", &pinchAsPan, E_QZUI_FRAME_ACTION_PAN, false},
      {"a single tap", &tap, E_QZUI_FRAME_ACTION_SINGLE_TAP, false},
  };
  for (const Case& c : cases) {
    // Overwrites the action after construction, which makes the field contradict the class.
    c.param->action = c.action;
    log_.takeLines();
    EXPECT_FALSE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, c.param)) << c.name;
    // Compares presence with expectation, so both a missing and an unwanted error line fail.
    EXPECT_EQ(log_.takeLines().find(kRefusedLine) != std::string::npos, c.logged) << c.name;
  }
  // A touch parameter is not a frame action at all, and this refusal is logged.
  EXPECT_FALSE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, &touchParam));
  EXPECT_NE(log_.takeLines().find(kRefusedLine), std::string::npos);
  EXPECT_EQ(QZViewState::getZoom(), 1.0f);
}

TEST_F(QZUIQuillmarkModelNodeTest, QueryFourGivesThePicturesRectangleOnScreen) {
  createNodes();
  model_->getQZNode()->pinchBegan(1200, 700);
  model_->getQZNode()->pinchMoved(1.5f);
  const cocos2d::Rect picture = model_->getQZNode()->getDrawRect();
  // Without this, two empty rectangles would compare as equal.
  ASSERT_GT(picture.size.width, 0.0f);
  QZUIControlParamDrawRect rect;
  EXPECT_TRUE(model_->get(E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT, &rect));
  EXPECT_FLOAT_EQ(rect.x, picture.getMinX());
  EXPECT_FLOAT_EQ(rect.y, picture.getMinY());
  EXPECT_FLOAT_EQ(rect.width, picture.size.width);
  EXPECT_FLOAT_EQ(rect.height, picture.size.height);
  QZUIControlParamStrokeState other;
  // A parameter of another class is answered with false.
  EXPECT_FALSE(model_->get(E_QZUI_CONTROL_PARAM_GET_TYPE_DRAW_RECT, &other));
}

}  // namespace
