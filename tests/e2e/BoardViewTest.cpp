// Zooming and panning the board's picture as a user does, followed by the picture's fixed mark:
// the zoom buttons scale it about the window's centre, the move tool's drag moves it twice as
// far as the mouse (through the show-all mapping into the design frame, within the zoomed
// picture's limits) and not at all at zoom 1; and the tool button sliding both panels away and
// back.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "tests/e2e/BoardScreenFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

using std::chrono::milliseconds;

constexpr double kZoomStep = 1.2;
constexpr int kMoveTool = 83;
constexpr int kZoomIn = 109;
constexpr int kZoomOut = 110;

class BoardViewTest : public BoardScreenFixture {
 protected:
  // The picture's movement on screen for a move-tool drag of `drag` window pixels with the
  // picture moved by `panned` already, at `zoom`: the drag mapped into the design frame, twice
  // that, kept within the zoomed picture's limits, mapped back into the window.
  WindowSpot panAfterDrag(WindowSpot panned, WindowPoint drag, double zoom) {
    const double scale = board().scale();
    const double limitX = (zoom - 1) * boardPlaces::boardFrameWidth() * 0.5;
    const double limitY = limitX / (16.0 / 9.0);
    const double x = std::clamp(panned.x / scale + 2 * drag.x / scale, -limitX, limitX);
    const double y = std::clamp(panned.y / scale + 2 * drag.y / scale, -limitY, limitY);
    return {x * scale, y * scale};
  }

  void expectFixedMarkAt(const WindowSpot& expected, const char* what) {
    std::optional<WindowSpot> seen;
    EXPECT_TRUE(waitForFixedMark(expected, seen))
        << what << ": the mark is at " << (seen ? std::to_string(seen->x) + ", " + std::to_string(seen->y) : "none")
        << ", not at " << expected.x << ", " << expected.y;
  }

  void moveToolDrag(WindowPoint from, WindowPoint by) {
    ASSERT_FALSE(drag({from, {from.x + by.x, from.y + by.y}}, milliseconds(100)).empty());
  }
};

TEST_F(BoardViewTest, ZoomScalesAboutTheCentreAndTheMoveToolPansTwiceTheDragWithinTheZoomedPicture) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  ASSERT_NO_FATAL_FAILURE(expectFixedMarkAt(expectedFixedMark(1), "at the start"));
  ASSERT_TRUE(tap(boardScreen::toolButton(kMoveTool)));
  ASSERT_TRUE(waitForPixels("move-tool", boardScreen::toolButton(kMoveTool), isSelectionOutline, 20));

  const WindowPoint from{300, 250};
  ASSERT_NO_FATAL_FAILURE(moveToolDrag(from, {40, 30}));
  expectFixedMarkAt(expectedFixedMark(1), "a drag at zoom 1");

  ASSERT_TRUE(tap(boardScreen::zoomButton(kZoomIn)));
  expectFixedMarkAt(expectedFixedMark(kZoomStep), "zoomed in");
  ASSERT_TRUE(tap(boardScreen::zoomButton(kZoomOut)));
  expectFixedMarkAt(expectedFixedMark(1), "zoomed out again");

  ASSERT_TRUE(tap(boardScreen::zoomButton(kZoomIn)));
  expectFixedMarkAt(expectedFixedMark(kZoomStep), "zoomed in again");
  const WindowSpot firstPan = panAfterDrag({}, {15, 10}, kZoomStep);
  ASSERT_NO_FATAL_FAILURE(moveToolDrag(from, {15, 10}));
  expectFixedMarkAt(expectedFixedMark(kZoomStep, firstPan), "a small drag");
  // Twice this drag runs past the picture's edge in both directions.
  const WindowSpot secondPan = panAfterDrag(firstPan, {60, 40}, kZoomStep);
  ASSERT_LT(secondPan.x, firstPan.x + 120);
  ASSERT_NO_FATAL_FAILURE(moveToolDrag(from, {60, 40}));
  expectFixedMarkAt(expectedFixedMark(kZoomStep, secondPan), "a drag to the picture's limits");

  EXPECT_TRUE(drawPoints().empty()) << "the move tool sent a stroke";
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

// The tool button (56) slides the top and bottom panels away and turns into the other tool
// button (57), whose tap brings them back.
TEST_F(BoardViewTest, TheToolButtonSlidesBothPanelsAwayAndTheOtherToolButtonBringsThemBack) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  // The panels' edge lines: the top panel's at its foot, the bottom panel's at its head.
  const DesignRect top = boardScreen::topPanel();
  const int topLine = board().toWindow(0, top.y + top.height - 2).y;
  const int bottomLine = board().toWindow(0, boardScreen::bottomPanel().y).y;
  const int middle = shape().height / 2;
  // Screenshots until both edge lines are at `topRow` and `bottomRow` (-1: off the window) and
  // the corner button points `chevron`.
  const auto waitForPanels = [&](const char* name, int topRow, int bottomRow, Chevron chevron) {
    return qztest::waitUntil(
        [&] {
          std::optional<qztest::Screenshot> shot = screenshot(name);
          return shot && panelLineRow(*shot, 0, middle) == topRow &&
                 panelLineRow(*shot, middle, shape().height) == bottomRow && toolButtonChevron(*shot) == chevron;
        },
        milliseconds(5000));
  };
  ASSERT_TRUE(waitForPanels("panels", topLine, bottomLine, kChevronDown));
  ASSERT_TRUE(tap(boardScreen::toolMenuButton()));
  EXPECT_TRUE(waitForPanels("panels-away", -1, -1, kChevronUp));
  ASSERT_TRUE(tap(boardPlaces::toolMenuReturnButton()));
  EXPECT_TRUE(waitForPanels("panels-back", topLine, bottomLine, kChevronDown));
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

}  // namespace
}  // namespace qze2e
