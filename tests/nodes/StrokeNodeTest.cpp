// The stroke node in a headless window: timelines of strokes (local ink and the points the
// board receives, frame by frame), ink removal, the ink's radius and colour, and drawing while
// not casting.
#include "nodes/StrokeNode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nodes/QZViewState.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/nodes/StrokeNodeFixture.h"
#include "tests/nodes/ViewFixture.h"

using namespace cocos2d;
using qztest::kPointA;
using qztest::kPointB;
using qztest::kPointC;
using qztest::kPointD;

namespace {

// The lines of `log` at `level` ("WARN " or "ERROR") that contain `text`.
int countLines(const std::string& log, const char* level, const std::string& text) {
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(level, 0) == 0 && line.find(text) != std::string::npos) ++count;
  }
  return count;
}

enum class Ask { kBegin, kMove, kEnd, kCancel, kCancelAll };

struct Request {
  Request(Ask ask, int strokeId = 0, const Vec2& from = Vec2(), const Vec2& to = Vec2())
      : ask(ask), strokeId(strokeId), from(from), to(to) {}

  Ask ask;
  int strokeId;
  Vec2 from;
  Vec2 to;
};

struct Frame {
  std::vector<Request> before;    // made before the frame runs
  std::vector<std::string> sent;  // what reached the board during the frame
  const char* ink;                // the node's ink after the frame, "<id>:<segments> ..."
  bool inProgress;
};

struct Timeline {
  const char* what;
  uint8_t mode;
  bool withView;
  const char* logLevel;  // the one kind of WARN or ERROR line the timeline writes, or null
  const char* logText;
  int logCount;
  std::vector<Frame> frames;
};

class StrokeNodeTest : public qztest::StrokeNodeFixture {
 protected:
  void SetUp() override {
    StrokeNodeFixture::SetUp();
    qztest::useVisibleSize(2048, 1536);
  }

  void make(const Request& request) {
    switch (request.ask) {
      case Ask::kBegin:
        node_->beginStroke(request.strokeId, request.from);
        break;
      case Ask::kMove:
        node_->moveStroke(request.strokeId, request.from, request.to);
        break;
      case Ask::kEnd:
        node_->endStroke(request.strokeId, request.from, request.to);
        break;
      case Ask::kCancel:
        node_->cancelStroke(request.strokeId);
        break;
      case Ask::kCancelAll:
        node_->post(std::make_unique<StrokeNodeEventData>(STROKE_NODE_EVENT_CANCEL_ALL, 0));
        break;
    }
  }

  // A new stroke of id 1 with `mode` begun at `point` and drawn in the next frame.
  DrawNode* beginOneStroke(uint8_t mode, uint8_t color, uint8_t width, const Vec2& point, int strokeId) {
    setPen(mode, color, width);
    node_->beginStroke(strokeId, point);
    runFrames(1);
    return dynamic_cast<DrawNode*>(node_->getChildByTag(strokeId));
  }
};

// Frame by frame at 0.1 s: a piece is drawn in the frame that handles its request and its
// point is sent two frames (0.2 s) later.
TEST_F(StrokeNodeTest, StrokesDrawAtOnceAndReachTheBoardFifthOfASecondLater) {
  const Timeline timelines[] = {
      {"a tap: down at the begin point, then up at the end point",
       0,
       true,
       nullptr,
       "",
       0,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kEnd, 1, kPointA, kPointB}}, {}, "1:2", true},
        {{}, {"pen down 960,540 lfb 1"}, "1:2", true},
        {{}, {"pen up 480,270 lfb 1"}, "1:2", true},
        // One pass after its up the stroke leaves the map; its ink stays.
        {{}, {}, "1:2", false}}},
      {"a pinch within 0.2 s of the begin: the ink goes at once and nothing is sent",
       1,
       true,
       nullptr,
       "",
       0,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kCancel, 1}}, {}, "", true},
        {{}, {}, "", false},
        {{{Ask::kMove, 1, kPointA, kPointB}}, {}, "", false},
        {{}, {}, "", false}}},
      {"a pinch while sending: the last piece again and one up 0.2 s later, later moves ignored",
       1,
       true,
       nullptr,
       "",
       0,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kMove, 1, kPointA, kPointB}}, {}, "1:2", true},
        {{{Ask::kMove, 1, kPointB, kPointC}}, {"marker down 960,540 lfb 1"}, "1:3", true},
        {{{Ask::kCancel, 1}}, {"marker down 480,270 lfb 1"}, "1:4", true},
        {{{Ask::kMove, 1, kPointC, kPointD}}, {}, "1:4", true},
        {{}, {"marker up 1440,810 lfb 1"}, "1:4", true},
        {{}, {}, "1:4", false},
        {{}, {}, "1:4", false}}},
      {"the eraser draws nothing and sends without lfb_id",
       2,
       true,
       nullptr,
       "",
       0,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "", true},
        {{{Ask::kEnd, 1, kPointA, kPointB}}, {}, "", true},
        {{}, {"eraser down 960,540"}, "", true},
        {{}, {"eraser up 480,270"}, "", true},
        {{}, {}, "", false}}},
      {"a second begin with a live id: a warning, and the earlier stroke goes on",
       1,
       true,
       "WARN ",
       "Stroke of the same ID has followed a continuous",
       1,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kBegin, 1, kPointB}}, {}, "1:1", true},
        {{{Ask::kEnd, 1, kPointB, kPointC}}, {"marker down 960,540 lfb 1"}, "1:2", true},
        {{}, {}, "1:2", true},
        {{}, {"marker up 1440,810 lfb 1"}, "1:2", true},
        {{}, {}, "1:2", false}}},
      {"cancelling all: the sending stroke ends with an up, the drawn one goes at once",
       1,
       true,
       nullptr,
       "",
       0,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kBegin, 2, kPointB}}, {}, "1:1 2:1", true},
        {{{Ask::kCancelAll}}, {"marker down 960,540 lfb 1"}, "1:2", true},
        {{}, {}, "1:2", true},
        {{}, {"marker up 960,540 lfb 1"}, "1:2", true},
        {{}, {}, "1:2", false}}},
      {"without a view the picture has no size: the points are refused",
       1,
       false,
       "ERROR",
       "qz_client::QZCCUKRTControl::sendMouseEvent",
       2,
       {{{{Ask::kBegin, 1, kPointA}}, {}, "1:1", true},
        {{{Ask::kEnd, 1, kPointA, kPointB}}, {}, "1:2", true},
        {{}, {}, "1:2", true},
        {{}, {}, "1:2", true},
        {{}, {}, "1:2", false}}},
  };
  ASSERT_TRUE(qzstandin::bringToCasting());
  for (const Timeline& timeline : timelines) {
    SCOPED_TRACE(timeline.what);
    if (timeline.withView) {
      qztest::useVisibleSize(2048, 1536);
    } else {
      Director::getInstance()->setOpenGLView(nullptr);
    }
    setPen(timeline.mode, 2, 5);
    ASSERT_NE(addNode(), nullptr);
    takeSent();
    log_.takeLines();
    for (size_t i = 0; i < timeline.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      const Frame& frame = timeline.frames[i];
      for (const Request& request : frame.before) make(request);
      runFrames(1);
      EXPECT_EQ(takeSent(), frame.sent);
      EXPECT_EQ(inkSummary(), frame.ink);
      EXPECT_EQ(node_->isStrokeInProgress(), frame.inProgress);
    }
    const std::string log = log_.takeLines();
    for (const char* level : {"WARN ", "ERROR"}) {
      const bool expected = timeline.logLevel != nullptr && std::string(level) == timeline.logLevel;
      EXPECT_EQ(countLines(log, level, expected ? timeline.logText : ""), expected ? timeline.logCount : 0) << log;
    }
  }
}

TEST_F(StrokeNodeTest, InkGoesTwoSecondsAfterTheAcknowledgementOrFiveAfterTheEnd) {
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_NE(addNode(), nullptr);
  setPen(1, 1, 2);

  // Acknowledged once its points are sent.
  node_->beginStroke(1, kPointA);
  runFrames(1);
  node_->endStroke(1, kPointA, kPointB);
  runFrames(4);
  ASSERT_EQ(takeSent().size(), 2u);
  ASSERT_TRUE(acknowledge(1));
  runFor(1.95f);
  EXPECT_EQ(inkSummary(), "1:2");
  runFor(0.1f);
  EXPECT_EQ(inkSummary(), "");

  // Never acknowledged: 5 s after the frame that drew its end.
  node_->beginStroke(2, kPointA);
  runFrames(1);
  node_->endStroke(2, kPointA, kPointC);
  runFrames(1);
  runFor(4.95f);
  EXPECT_EQ(inkSummary(), "2:2");
  runFor(0.1f);
  EXPECT_EQ(inkSummary(), "");

  // An acknowledgement after the 5 s removal touches no other ink.
  node_->beginStroke(3, kPointB);
  runFrames(1);
  ASSERT_TRUE(acknowledge(2));
  runFor(2.1f);
  EXPECT_EQ(inkSummary(), "3:1");
  EXPECT_EQ(countLines(log_.takeLines(), "WARN ", ""), 0);
}

// The board may acknowledge at a stroke's first point (or an earlier stroke of the same id):
// its ink leaves the screen while the stroke goes on drawing into it and sending.
TEST_F(StrokeNodeTest, AnAcknowledgementAtTheFirstPointTakesTheInkOffWhileTheStrokeGoesOn) {
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_NE(addNode(), nullptr);
  setPen(0, 3, 10);
  node_->beginStroke(1, kPointA);
  runFrames(1);
  ASSERT_TRUE(acknowledge(1));
  const int moves = 30;  // 3 s
  for (int i = 0; i < moves; ++i) {
    node_->moveStroke(1, kPointA, i % 2 == 0 ? kPointB : kPointA);
    runFrames(1);
    if (i == 18) {
      EXPECT_EQ(inkSummary(), "1:20") << "still shown before 2 s";
    }
  }
  EXPECT_EQ(inkSummary(), "");
  node_->endStroke(1, kPointA, kPointC);
  runFrames(4);
  EXPECT_FALSE(node_->isStrokeInProgress());
  const std::vector<std::string> sent = takeSent();
  ASSERT_EQ(sent.size(), size_t(moves + 2));
  EXPECT_EQ(sent.front(), "pen down 960,540 lfb 1");
  EXPECT_EQ(sent.back(), "pen up 1440,810 lfb 1");
}

TEST_F(StrokeNodeTest, InkRadiusIsTheWidthsRadiusTimesTheZoomTruncatedInThePensColour) {
  struct Case {
    const char* what;
    uint8_t mode, color, width;
    float zoom;
    float radius;
    Color4B color4;
  };
  const Case cases[] = {
      {"marker at zoom 2", 1, 2, 5, 2.0f, 22, {171, 238, 255, 255}},
      {"width 5 at zoom 1.5: 4.5 truncated", 0, 2, 5, 1.5f, 4, {231, 47, 1, 255}},
      {"width 2 at zoom 1", 0, 1, 2, 1.0f, 2, {0, 0, 0, 255}},
      {"width 10 at zoom 6", 0, 4, 10, 6.0f, 30, {0, 0, 255, 255}},
      {"green at zoom 1.1", 0, 3, 10, 1.1f, 5, {2, 119, 0, 255}},
      {"an unknown width draws nothing", 0, 1, 7, 3.0f, 0, {}},
  };
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_NE(addNode(), nullptr);
  int strokeId = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZViewState::setZoom(c.zoom);
    const DrawNode* ink = beginOneStroke(c.mode, c.color, c.width, kPointA, ++strokeId);
    ASSERT_NE(ink, nullptr);
    if (c.radius == 0) {
      EXPECT_EQ(segmentCount(ink), 0);
      continue;
    }
    EXPECT_EQ(segmentCount(ink), 1);
    EXPECT_FLOAT_EQ(inkRadiusAround(ink, kPointA), c.radius);
    EXPECT_EQ(Color4B(inkColor(ink)), c.color4);
  }
  EXPECT_EQ(StrokeNode::getInkRadius(1, 0, 1.0f), 11);
  EXPECT_EQ(StrokeNode::getInkColor(0, 5), Color4F(0, 0, 0, 0));
}

// Drawing while the connection is down: a warning for every piece and no ink, while the
// points still go to the board-control API (here the cast is back before they are sent).
TEST_F(StrokeNodeTest, NotCastingDrawsNoInkAndStillSends) {
  ASSERT_TRUE(stopCasting());
  ASSERT_NE(addNode(), nullptr);
  setPen(1, 1, 2);
  log_.takeLines();
  node_->beginStroke(1, kPointA);
  runFrames(1);
  node_->moveStroke(1, kPointA, kPointB);
  node_->endStroke(1, kPointB, kPointC);
  runFrames(1);
  EXPECT_EQ(inkSummary(), "1:0");
  EXPECT_EQ(countLines(log_.takeLines(), "WARN ", "skip LFB drawing due to network disconnection"), 3);

  ASSERT_TRUE(qzstandin::bringToCasting());
  runFrames(2);
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"marker down 960,540 lfb 1", "marker down 480,270 lfb 1",
                                                  "marker up 1440,810 lfb 1"}));
}

TEST_F(StrokeNodeTest, AZoomedAndPannedPictureMovesThePointsSent) {
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_NE(addNode(), nullptr);
  setPen(0, 1, 2);
  QZViewState::setZoom(2);
  QZViewState::setPanOffset(Vec2(100, -50));
  node_->beginStroke(1, kPointA);
  runFrames(1);
  node_->endStroke(1, kPointA, Vec2(0, 1536));
  runFrames(3);
  // In the 4096 x 2304 picture the window centre lies at (1948, 1102) and the window's top
  // left corner at (924, 334).
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"pen down 913,516 lfb 1", "pen up 433,156 lfb 1"}));
}

// The session model cancels a stroke and zooms the picture at once when a pinch begins, and a
// point waits 0.2 s before it is sent: every point still reaches the board where it lay in the
// picture when it was touched, the "up" of the cancel included.
TEST_F(StrokeNodeTest, AZoomBeforeAPointIsSentLeavesItWhereItWasTouched) {
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_NE(addNode(), nullptr);
  setPen(1, 1, 2);
  node_->beginStroke(1, kPointA);
  runFrames(1);
  node_->moveStroke(1, kPointA, kPointB);
  QZViewState::setZoom(2);  // before the move is drawn
  runFrames(1);
  node_->moveStroke(1, kPointB, kPointC);
  runFrames(1);
  EXPECT_EQ(takeSent(), std::vector<std::string>{"marker down 960,540 lfb 1"});
  node_->cancelStroke(1);
  QZViewState::setZoom(3);
  QZViewState::setPanOffset(Vec2(300, 200));
  runFrames(3);
  // At zoom 2 the 4096 x 2304 picture puts C (1536, 480) at (2560, 1440): 1200,675 on the board.
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"marker down 480,270 lfb 1", "marker up 1200,675 lfb 1"}));
  EXPECT_EQ(inkSummary(), "1:4");
}

}  // namespace
