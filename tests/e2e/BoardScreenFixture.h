// The board screen's end-to-end flows: the real client connected to the simulator's live board
// (a small picture at a test frame rate), the mouse driven like a finger, and readers for what
// the user sees (ink, the picture's fixed mark and page number, the top panel's row) and for
// the draw commands the board received, timed on the simulator's clock.
// Test thread only; every wait has a bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/ClientFixture.h"
#include "tests/e2e/ShowAllMapping.h"

namespace qze2e {

// One draw command as the board received it.
struct DrawPoint {
  std::string tool;   // "pen", "marker" or "eraser"
  std::string event;  // "down" or "up"
  int x = 0;
  int y = 0;
  std::optional<int> lfbId;
  std::string colour;  // "#AARRGGBB"; empty when the command has none
  int width = 0;       // 0 when the command has none
  int64_t atMs = 0;    // arrival, on the simulator's clock
};

// A point in the board's 1920 x 1080 space.
struct BoardPoint {
  double x = 0;
  double y = 0;
};

// A window point with fractions, for places computed through the mapping.
struct WindowSpot {
  double x = 0;
  double y = 0;
};

namespace boardPlaces {

// The board frame's width in design units (the visible width on the board screen).
float boardFrameWidth();
// The pen pop-up's radio buttons (colours 102-105, widths 89-100, eraser 107) with the pop-up
// shown, and the tool menu's second button (57, shown once the panels slid away).
DesignRect penPopUpButton(int radioTag);
DesignRect toolMenuReturnButton();
// How far the top panel's row moves right when buttons leave it: the page switches (previous
// and next page), or the input group with the separator before it.
float pageSwitchesWidth();
float inputGroupWidth();

}  // namespace boardPlaces

class BoardScreenFixture : public ClientFixture {
 protected:
  static constexpr int kStreamWidth = 640;
  static constexpr int kStreamHeight = 360;

  // The simulator's live board at 640 x 360, 15 frames a second with a key picture each second,
  // the page number in the middle of the picture's top edge.
  static ClientSetup boardSetup();
  // launch, then the user's way to the board screen. Call with ASSERT_NO_FATAL_FAILURE. The
  // window keeps its place and size from here on: its geometry and mapping are read once.
  void launchOnBoard(const ClientSetup& setup = boardSetup());
  const WindowGeometry& shape() const { return *shape_; }
  const ShowAllMapping& board() const { return *board_; }
  // The colour at a window pixel of a screenshot.
  Rgb at(const qztest::Screenshot& shot, WindowPoint point) const {
    return shot.pixel(shape_->x + point.x, shape_->y + point.y);
  }

  // The mouse as one finger: the left button pressed at a window point, moved, released where
  // it is. Each returns when xdotool has sent it.
  bool press(WindowPoint at);
  bool moveTo(WindowPoint at);
  bool release();
  // A click on the centre of a design rectangle of the board frame.
  bool tap(const DesignRect& rect);
  // A drag: pressed at the first point, moved through the others, released at the last, with
  // `pause` after each step. The simulator's clock just before each step (the release last);
  // empty when xdotool failed.
  std::vector<int64_t> drag(const std::vector<WindowPoint>& path, std::chrono::milliseconds pause);

  // Where a window point lies on the board, and where a board point is shown, at zoom 1.
  BoardPoint toBoard(WindowPoint at);
  WindowSpot toWindow(const BoardPoint& at);

  // Every draw command the board received so far, in order.
  std::vector<DrawPoint> drawPoints();
  // Waits until the board received at least `count` draw commands.
  bool waitForDrawPoints(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // When the simulator recorded its first event of `kind` whose detail contains `text`; -1 if none.
  int64_t eventAt(const std::string& kind, const std::string& text = std::string());

  // The centre of the picture's fixed mark in the window (the mean place of its pixels within
  // `radius` of `near`); none when the window shows none of it there.
  std::optional<WindowSpot> fixedMark(const qztest::Screenshot& shot, WindowSpot near, int radius = 60);
  // Screenshots until the fixed mark's centre lies within a pixel of `expected`; answers
  // whether it did, and where it was last seen in `seen`.
  bool waitForFixedMark(const WindowSpot& expected, std::optional<WindowSpot>& seen,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Where the fixed mark is shown with the picture scaled by `zoom` about the window centre
  // and moved by `pan` window pixels.
  WindowSpot expectedFixedMark(double zoom, WindowSpot pan = WindowSpot());
  // The page number the picture shows (read under the top panel); 0 when no digit is legible.
  int pageShown(const qztest::Screenshot& shot);
  bool waitForPageShown(int page, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  // The left end of the icons in the top panel's right half, in window pixels; -1 when none.
  int topRowLeftEnd(const qztest::Screenshot& shot);
  // Screenshots until the row's left end lies `designShift` design units right of `from`
  // (give or take a pixel); answers whether it did.
  bool waitForTopRowLeftEnd(int from, float designShift,
                            std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Whether a pixel within 2 of `point` shows ink of `colour` (a thin line's middle may fall
  // between two rows).
  bool showsInk(const qztest::Screenshot& shot, WindowPoint point, const Rgb& colour) const;
  // When, on the simulator's clock, no pixel within 2 of `point` shows ink of `colour` any more,
  // read from the display every few milliseconds; -1 when some still does at `untilMs`.
  int64_t inkGoneAt(WindowPoint point, const Rgb& colour, int64_t untilMs);
  // When, on the simulator's clock, `point` first shows ink of `colour` while `action` runs
  // (and after it, up to `limit`); -1 when it never does.
  int64_t inkShownAt(WindowPoint point, const Rgb& colour, const std::function<void()>& action,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Screenshots until at least `pixels` pixels of a design rectangle pass `test` (a button
  // turned selected, a pop-up opened, a colour set shown).
  bool waitForPixels(const std::string& name, const DesignRect& rect, const std::function<bool(const Rgb&)>& test,
                     int pixels, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

  // The first window row between `top` and `bottom` that shows a panel's grey edge line across
  // the window; -1 when none does.
  int panelLineRow(const qztest::Screenshot& shot, int top, int bottom) const;
  // Which way the tool menu's button points: its chevron's tip low in the card (hide the
  // panels, button 56) or high (show them, button 57).
  enum Chevron { kChevronNone, kChevronDown, kChevronUp };
  Chevron toolButtonChevron(const qztest::Screenshot& shot) const;

  // How many pixels of a design rectangle of the board frame pass `test`.
  int countOnBoard(const qztest::Screenshot& shot, const DesignRect& rect,
                   const std::function<bool(const Rgb&)>& test) const;

 private:
  std::optional<WindowGeometry> shape_;
  std::optional<ShowAllMapping> board_;
};

// Colours of the board screen.
const Rgb kMarkerInk = {171, 238, 255};
const Rgb kRedInk = {231, 47, 1};
bool isPaper(const Rgb& colour);
bool isIconInk(const Rgb& colour);
// The blue outline of a selected tool, colour or width button.
bool isSelectionOutline(const Rgb& colour);
// Ink of `colour`, give or take the blending at a line's edge.
bool isInk(const Rgb& seen, const Rgb& colour);

}  // namespace qze2e
