/*
 * Draws strokes, erasures and page turns on a small canvas, renders it to an I420 picture and
 * reads single luma samples back. Strokes are given in board coordinates while the picture has its
 * own size, so a sample position has to be scaled before it can index the luma plane. Paper reads
 * 235 and black ink 16, the ends of limited-range luma. Page state lives in the canvas, so the
 * order of turns and strokes within a test decides what a render shows.
 */
#include "tools/board-sim/BoardCanvas.h"

#include <gtest/gtest.h>

namespace boardsim {
namespace {

constexpr int kWidth = 192;  // a tenth of the board in each direction
constexpr int kHeight = 108;

// Renders frame 0 afresh on each call, so it sees everything drawn so far. The row is scaled
// before it is multiplied by the row width: board point (960, 540) becomes row 54, column 96,
// index 54 * 192 + 96 = 10464.
int lumaAt(const BoardCanvas& canvas, int boardX, int boardY) {
  qztool::I420Picture picture;
  canvas.render(0, picture);
  return picture.y[static_cast<size_t>(boardY * kHeight / kBoardHeight) * kWidth + boardX * kWidth / kBoardWidth];
}

const InkColour kBlack{0, 0, 0, 255};

TEST(BoardCanvasTest, ParsesColoursAsAlphaRedGreenBlue) {
  struct Case {
    const char* text;
    bool ok;
    InkColour colour;
  } cases[] = {
      {"#FFE52E00", true, {229, 46, 0, 255}},
      {"#8053DAFF", true, {83, 218, 255, 128}},
      {"#00000000", true, {0, 0, 0, 0}},
      {"FFE52E00", false, {}},
      {"#FFE52E0", false, {}},
      {"#GGE52E00", false, {}},
  };
  for (const Case& c : cases) {
    // The starting values occur in no expected colour, so a channel the parser leaves unset fails
    // the comparison.
    InkColour colour{1, 2, 3, 4};
    EXPECT_EQ(parseInkColour(c.text, colour), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(colour.red, c.colour.red) << c.text;
    EXPECT_EQ(colour.green, c.colour.green) << c.text;
    EXPECT_EQ(colour.blue, c.colour.blue) << c.text;
    EXPECT_EQ(colour.alpha, c.colour.alpha) << c.text;
  }
}

TEST(BoardCanvasTest, StrokesInkThePageAndTheEraserClearsIt) {
  BoardCanvas canvas(kWidth, kHeight);
  const int paper = lumaAt(canvas, 960, 540);
  EXPECT_EQ(paper, 235);
  canvas.drawSegment(400, 540, 1500, 540, 40, kBlack, false);
  EXPECT_EQ(lumaAt(canvas, 960, 540), 16);
  EXPECT_EQ(lumaAt(canvas, 960, 700), paper) << "ink stays within the stroke's width";
  // The eraser is wider than the ink, 60 against 40, so it clears the stroke's full thickness. It
  // starts at x = 800, which leaves the ink at x = 500 in place.
  canvas.drawSegment(800, 540, 1100, 540, 60, kBlack, true);
  EXPECT_EQ(lumaAt(canvas, 960, 540), paper);
  EXPECT_EQ(lumaAt(canvas, 500, 540), 16);
}

TEST(BoardCanvasTest, HalfTransparentInkBlends) {
  BoardCanvas canvas(kWidth, kHeight);
  canvas.drawSegment(900, 540, 1000, 540, 60, {0, 0, 0, 128}, false);
  const int blended = lumaAt(canvas, 950, 540);
  // An even mix of paper and black lies near 235 * 127/255 + 16 * 128/255 = 125; the bounds leave
  // room for rounding.
  EXPECT_GT(blended, 100);
  EXPECT_LT(blended, 150);
}

TEST(BoardCanvasTest, PointsOffTheBoardAreClipped) {
  BoardCanvas canvas(kWidth, kHeight);
  canvas.drawSegment(-5000, -5000, -4000, -4000, 10, kBlack, false);
  canvas.drawSegment(60000, 540, 70000, 540, 10, kBlack, false);
  canvas.drawSegment(-1000, 540, 300, 540, 40, kBlack, false);  // enters the board from the left
  EXPECT_EQ(lumaAt(canvas, 100, 540), 16);
  EXPECT_EQ(lumaAt(canvas, 960, 540), 235);
  // Runs corner to corner, so the stroke's width spills over the board's edges at both ends.
  canvas.drawSegment(0, 0, 1919, 1079, 10, kBlack, false);
}

TEST(BoardCanvasTest, PagesTurnWithinTheirLimits) {
  BoardCanvas canvas(kWidth, kHeight);
  const struct {
    const char* type;
    bool turns;
    int page;
  } steps[] = {{"prev", false, 1}, {"next", false, 1}, {"add", true, 2},   {"add", true, 3},
               {"prev", true, 2},  {"next", true, 3},  {"next", false, 3}, {"sideways", false, 3}};
  for (const auto& step : steps) {
    EXPECT_EQ(canvas.turnPage(step.type), step.turns) << step.type;
    EXPECT_EQ(canvas.pageNumber(), step.page) << step.type;
  }
  // Ends only because adding a page returns false once the limit is reached.
  while (canvas.turnPage("add")) {
  }
  EXPECT_EQ(canvas.pageCount(), BoardCanvas::kMaxPages);
}

TEST(BoardCanvasTest, EachPageKeepsItsOwnInk) {
  BoardCanvas canvas(kWidth, kHeight);
  canvas.drawSegment(400, 540, 1500, 540, 40, kBlack, false);
  canvas.turnPage("add");
  EXPECT_EQ(lumaAt(canvas, 960, 540), 235);
  canvas.turnPage("prev");
  EXPECT_EQ(lumaAt(canvas, 960, 540), 16);
}

TEST(BoardCanvasTest, PictureShowsThePageNumberAndAMovingBlock) {
  BoardCanvas canvas(kWidth, kHeight);
  qztool::I420Picture first;
  qztool::I420Picture later;
  canvas.render(0, first);
  canvas.render(10, later);
  ASSERT_TRUE(first.isValid());
  EXPECT_NE(first.y, later.y) << "the liveness block moves";
  // The digit 1 is a vertical bar in the middle column of its glyph, near the top-left corner.
  const int cell = 2;
  // The glyph starts two cells in, at pixel 4. One more cell gives pixel 6 both ways: the middle
  // column, second row.
  EXPECT_EQ(first.y[static_cast<size_t>(cell * 2 + cell) * kWidth + cell * 2 + cell], 50);
}

// The figures of "12" read back cell by cell at their place, on the left or in the middle.
TEST(BoardCanvasTest, ThePageNumberStandsAtItsPlaceInTheDigitsFigures) {
  for (PageNumberPlace place : {PageNumberPlace::kTopLeft, PageNumberPlace::kTopCentre}) {
    SCOPED_TRACE(place == PageNumberPlace::kTopLeft ? "top left" : "top centre");
    BoardCanvas canvas(640, 360, place);
    for (int page = 1; page < 12; ++page) canvas.turnPage("add");
    qztool::I420Picture picture;
    canvas.render(0, picture);
    const int cell = canvas.pageNumberCell();
    ASSERT_EQ(cell, 6);
    int left;
    int top;
    canvas.pageNumberOrigin(2, left, top);
    EXPECT_EQ(top, 12);
    // Two figures take 3 + 1 + 3 = 7 cells, 42 pixels at 6 each, so centring starts 21 left of the
    // middle, at 299.
    EXPECT_EQ(left, place == PageNumberPlace::kTopLeft ? 12 : 320 - 21);
    for (int digit = 0; digit < 2; ++digit)
      for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
          // A glyph is 15 bits, row by row from the top left: row 0, column 0 is bit 14 and row 4,
          // column 2 is bit 0.
          const bool inked = digitGlyph(digit + 1) >> ((4 - row) * 3 + (2 - column)) & 1;
          const int x = left + digit * 4 * cell + column * cell + cell / 2;
          const int y = top + row * cell + cell / 2;
          EXPECT_EQ(picture.y[static_cast<size_t>(y) * 640 + x], inked ? 50 : 235)
              << "digit " << digit << " row " << row << " column " << column;
        }
  }
}

TEST(BoardCanvasTest, EveryPictureShowsTheFixedMarkAQuarterRightOfAndAboveTheCentre) {
  constexpr int kStreamWidth = 1280;
  constexpr int kStreamHeight = 720;
  BoardCanvas canvas(kStreamWidth, kStreamHeight);
  ASSERT_EQ(canvas.fixedMarkSide(), 28);
  canvas.drawSegment(0, 0, 1919, 1079, 10, kBlack, false);
  canvas.turnPage("add");
  canvas.drawSegment(1440, 0, 1440, 1079, 200, kBlack, false);  // ink under the mark
  const auto lumaAt = [](const qztool::I420Picture& picture, int x, int y) {
    return picture.y[static_cast<size_t>(y) * kStreamWidth + x];
  };
  // Only the red and blue luma weights count, at full strength: 16 + 90.4, cut to 106. Such a
  // colour has both chroma values high, as checked below.
  const int markLuma = 16 + (65.738 * 255 + 25.064 * 255) / 256;
  // The canvas is on page 2 here, so "prev" shows the mark over bare paper and "next" shows it
  // over the thick stroke.
  for (const char* page : {"prev", "next"}) {
    canvas.turnPage(page);
    for (long long frame : {0LL, 45LL}) {
      SCOPED_TRACE(std::string(page) + " frame " + std::to_string(frame));
      qztool::I420Picture picture;
      canvas.render(frame, picture);
      // Centred on (960, 180): rows and columns 14 either side of it.
      for (int x : {946, 960, 973}) EXPECT_NEAR(lumaAt(picture, x, 180), markLuma, 1) << x;
      for (int y : {166, 193}) EXPECT_NEAR(lumaAt(picture, 960, y), markLuma, 1) << y;
      const size_t chroma = static_cast<size_t>(90) * (kStreamWidth / 2) + 480;
      EXPECT_GT(picture.u[chroma], 190);
      EXPECT_GT(picture.v[chroma], 190);
      EXPECT_NE(lumaAt(picture, 944, 180), markLuma);
      EXPECT_NE(lumaAt(picture, 960, 195), markLuma);
    }
  }
}

}  // namespace
}  // namespace boardsim
