// Writing on the board as a user does, with the mouse as the finger: the local ink at once, the
// board's draw commands a fifth of a second after each piece, the ink's removal after the
// board's acknowledgement or without one, the pen in red at its widest, the eraser, and strokes
// that leave the picture through the window's edge or run onto the top panel.
#include <chrono>
#include <cstdlib>

#include "tests/e2e/BoardScreenFixture.h"
#include "tests/e2e/ClientScreens.h"

namespace qze2e {
namespace {

using std::chrono::milliseconds;

constexpr int kPointTolerance = 3;        // board pixels: the window's pixels are 2.4 board pixels wide
constexpr int64_t kEarliestSendMs = 170;  // 0.2 s, less a frame of the client's main loop
constexpr int64_t kLatestSendMs = 2000;   // bounded for a loaded machine
constexpr milliseconds kStepPause(400);   // between a drag's steps: each piece is sent before the next

class BoardStrokeTest : public BoardScreenFixture {
 protected:
  // What the board must receive for one step of a drag.
  struct Expected {
    const char* event;
    WindowPoint at;  // the window point whose place on the board it carries
  };

  void expectPoints(const std::vector<DrawPoint>& points, const std::vector<Expected>& expected) {
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      const BoardPoint place = toBoard(expected[i].at);
      EXPECT_EQ(points[i].event, expected[i].event);
      EXPECT_NEAR(points[i].x, place.x, kPointTolerance);
      EXPECT_NEAR(points[i].y, place.y, kPointTolerance);
    }
  }

  // The ink at `point` disappears after `notBeforeMs` and by `byMs` (simulator's clock).
  void expectInkGoneBetween(WindowPoint point, const Rgb& colour, int64_t notBeforeMs, int64_t byMs) {
    const int64_t gone = inkGoneAt(point, colour, byMs + 3000);
    ASSERT_GE(gone, 0) << "the ink stays";
    EXPECT_GE(gone, notBeforeMs);
    EXPECT_LE(gone, byMs);
  }
};

// The path of the first strokes: three pieces, the ink probed half-way along the first.
const std::vector<WindowPoint> kPath = {{200, 200}, {300, 220}, {400, 240}};
const WindowPoint kOnFirstPiece{250, 210};

TEST_F(BoardStrokeTest, MarkerInkShowsAtOnceEachPieceReachesTheBoardAFifthLaterAndTheAckTakesTheInk) {
  ClientSetup setup = boardSetup();
  setup.simulator.board.drawing = false;  // the ink on screen is the client's alone
  ASSERT_NO_FATAL_FAILURE(launchOnBoard(setup));

  // The dot under the press shows before the board has received anything: the client's own
  // ink, a fifth of a second ahead of the first point.
  std::vector<int64_t> steps;
  const int64_t inked = inkShownAt(kPath[0], kMarkerInk, [&] { steps = drag(kPath, kStepPause); });
  ASSERT_EQ(steps.size(), kPath.size() + 1);
  ASSERT_GE(inked, 0) << "no ink under the press";
  std::optional<qztest::Screenshot> shot = screenshot("stroke");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(showsInk(*shot, kOnFirstPiece, kMarkerInk)) << describe(at(*shot, kOnFirstPiece));

  ASSERT_TRUE(waitForDrawPoints(4));
  const std::vector<DrawPoint> points = drawPoints();
  ASSERT_NO_FATAL_FAILURE(
      expectPoints(points, {{"down", kPath[0]}, {"down", kPath[1]}, {"down", kPath[2]}, {"up", kPath[2]}}));
  EXPECT_LT(inked, points[0].atMs) << "the ink waited for the board";
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_EQ(points[i].tool, "marker");
    EXPECT_EQ(points[i].lfbId, 1);
    EXPECT_GE(points[i].atMs - steps[i], kEarliestSendMs);
    EXPECT_LE(points[i].atMs - steps[i], kLatestSendMs);
  }

  // The board acknowledges the stroke at its up; the ink goes 2 s later, well before the 5 s
  // after the end that hold without an acknowledgement.
  const int64_t acknowledged = eventAt("board-lfb", "1");
  ASSERT_GE(acknowledged, 0);
  expectInkGoneBetween(kOnFirstPiece, kMarkerInk, acknowledged + 1700, steps.back() + 4900);
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(BoardStrokeTest, WithoutAnAcknowledgementTheInkGoesFiveSecondsAfterTheEnd) {
  ClientSetup setup = boardSetup();
  setup.simulator.board.drawing = false;
  setup.simulator.board.lfbAck = boardsim::LfbAck::kNever;
  ASSERT_NO_FATAL_FAILURE(launchOnBoard(setup));
  const std::vector<int64_t> steps = drag({kPath[0], kPath[1]}, milliseconds(100));
  ASSERT_FALSE(steps.empty());
  ASSERT_TRUE(waitForDrawPoints(3));
  expectInkGoneBetween(kOnFirstPiece, kMarkerInk, steps.back() + 4900, steps.back() + 7500);
  EXPECT_EQ(eventAt("board-lfb"), -1);
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

// The pen (82) in red (103) at its widest (98: 60 units) writes red ink and sends the board's
// red at width 10; the eraser (107) leaves no ink and sends no lfb_id.
TEST_F(BoardStrokeTest, ThePenInRedAtItsWidestWritesRedAndTheEraserLeavesNoInk) {
  ClientSetup setup = boardSetup();
  setup.simulator.board.drawing = false;
  ASSERT_NO_FATAL_FAILURE(launchOnBoard(setup));
  const auto red = [](const Rgb& colour) { return near(colour, kRedInk, 40); };
  ASSERT_TRUE(tap(boardScreen::toolButton(82)));
  ASSERT_TRUE(waitForPixels("pen-pop-up", boardPlaces::penPopUpButton(103), red, 30)) << "no pen pop-up";
  ASSERT_TRUE(tap(boardPlaces::penPopUpButton(103)));
  ASSERT_TRUE(waitForPixels("red-widths", boardPlaces::penPopUpButton(98), red, 30)) << "no red widths";
  ASSERT_TRUE(tap(boardPlaces::penPopUpButton(98)));
  ASSERT_TRUE(waitForPixels("widest", boardPlaces::penPopUpButton(98), isSelectionOutline, 20));

  ASSERT_FALSE(drag({kPath[0], kPath[1]}, milliseconds(100)).empty());
  ASSERT_TRUE(waitForDrawPoints(3));
  std::optional<qztest::Screenshot> shot = screenshot("red-stroke");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(showsInk(*shot, kOnFirstPiece, kRedInk)) << describe(at(*shot, kOnFirstPiece));
  for (const DrawPoint& point : drawPoints()) {
    EXPECT_EQ(point.tool, "pen");
    EXPECT_EQ(point.colour, "#FFE52E00");
    EXPECT_EQ(point.width, 10);
    EXPECT_EQ(point.lfbId, 1);
  }

  ASSERT_TRUE(tap(boardPlaces::penPopUpButton(107)));
  ASSERT_TRUE(waitForPixels("eraser", boardPlaces::penPopUpButton(107), isSelectionOutline, 20));
  const std::vector<WindowPoint> across = {{200, 300}, {400, 300}};
  ASSERT_FALSE(drag(across, milliseconds(100)).empty());
  ASSERT_TRUE(waitForDrawPoints(6));
  const std::vector<DrawPoint> points = drawPoints();
  const std::vector<DrawPoint> erased(points.begin() + 3, points.end());
  ASSERT_NO_FATAL_FAILURE(expectPoints(erased, {{"down", across[0]}, {"down", across[1]}, {"up", across[1]}}));
  for (const DrawPoint& point : erased) {
    EXPECT_EQ(point.tool, "eraser");
    EXPECT_FALSE(point.lfbId) << *point.lfbId;
  }
  shot = screenshot("erased");
  ASSERT_TRUE(shot);
  for (int dy = -3; dy <= 3; ++dy) {
    EXPECT_TRUE(isPaper(at(*shot, {300, 300 + dy})))
        << "ink under the eraser: " << describe(at(*shot, {300, 300 + dy}));
  }
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

// Out through the window's right edge the stroke ends on the picture's edge (board x 1920);
// onto the top panel it ends at its last point before the panel.
TEST_F(BoardStrokeTest, AStrokeEndsOnThePicturesEdgeOutOfTheWindowAndBeforeTheTopPanel) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  ASSERT_FALSE(drag({{600, 300}, {700, 300}, {shape().width + 100, 300}}, milliseconds(100)).empty());
  ASSERT_TRUE(waitForDrawPoints(3));
  std::vector<DrawPoint> points = drawPoints();
  ASSERT_NO_FATAL_FAILURE(
      expectPoints(points, {{"down", {600, 300}}, {"down", {700, 300}}, {"up", {shape().width, 300}}}));
  EXPECT_EQ(points[2].x, boardsim::kBoardWidth);

  const DesignRect panel = boardScreen::topPanel();
  const WindowPoint onPanel{300, board().toWindow(0, panel.centreY()).y};
  const WindowPoint belowPanel{300, board().toWindow(0, panel.y + panel.height).y + 40};
  ASSERT_FALSE(drag({{onPanel.x, 250}, belowPanel, onPanel}, milliseconds(100)).empty());
  ASSERT_TRUE(waitForDrawPoints(6));
  points = drawPoints();
  ASSERT_NO_FATAL_FAILURE(expectPoints(std::vector<DrawPoint>(points.begin() + 3, points.end()),
                                       {{"down", {onPanel.x, 250}}, {"down", belowPanel}, {"up", belowPanel}}));
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].lfbId, i < 3 ? 1 : 2) << i;
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

}  // namespace
}  // namespace qze2e
