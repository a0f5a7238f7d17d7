// The board screen's top panel and the board's permissions as a user meets them: turning and
// adding pages with the page the picture shows, the page buttons and the tools leaving when the
// board forbids them (the row closing up behind them), and the input switch coming and going
// with the board's connected inputs.
#include <chrono>
#include <thread>

#include "tests/e2e/BoardScreenFixture.h"
#include "tests/e2e/ClientScreens.h"

namespace qze2e {
namespace {

class BoardTopPanelTest : public BoardScreenFixture {
 protected:
  // The detail of the board's `index`-th page event, once it is there.
  std::string pageEvent(size_t index) {
    if (!simulator().waitForEvents("board-page", index + 1, std::chrono::seconds(5))) return "none";
    size_t seen = 0;
    for (const boardsim::SimEvent& event : simulator().events()) {
      if (event.kind == "board-page" && seen++ == index) return event.detail;
    }
    return "none";
  }

  int rowLeftEnd(const std::string& name) {
    std::optional<qztest::Screenshot> shot = screenshot(name);
    return shot ? topRowLeftEnd(*shot) : -1;
  }

  void reportState(const boardsim::BoardState& state) {
    simulator().setBoardState(state);
    ASSERT_TRUE(simulator().sendOperationCondition());
  }
};

TEST_F(BoardTopPanelTest, AddPreviousAndNextTurnTheBoardsPagesAndThePictureShowsThem) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  ASSERT_TRUE(waitForPageShown(1));
  const struct {
    DesignRect button;
    const char* event;
    int page;
  } steps[] = {{boardScreen::addPageButton(), "add -> page 2", 2},
               {boardScreen::previousPageButton(), "prev -> page 1", 1},
               {boardScreen::nextPageButton(), "next -> page 2", 2}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].event);
    ASSERT_TRUE(tap(steps[i].button));
    EXPECT_EQ(pageEvent(i), steps[i].event);
    EXPECT_TRUE(waitForPageShown(steps[i].page));
  }
  EXPECT_EQ(simulator().canvas()->pageCount(), 2);
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(BoardTopPanelTest, WithoutPageSwitchingBothPageButtonsGoAndTheRowClosesUp) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  const int before = rowLeftEnd("all-buttons");
  ASSERT_GT(before, 0);
  boardsim::BoardState state;
  state.pageSwitching = false;
  ASSERT_NO_FATAL_FAILURE(reportState(state));
  EXPECT_TRUE(waitForTopRowLeftEnd(before, boardPlaces::pageSwitchesWidth()))
      << "the row's left end stays at " << rowLeftEnd("no-page-switches");
  // Adding a page still works from the button's place at the right end.
  ASSERT_TRUE(tap(boardScreen::addPageButton()));
  EXPECT_EQ(pageEvent(0), "add -> page 2");
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

TEST_F(BoardTopPanelTest, WithoutPenAndMarkerStrokesSendNothingWhileTheMenusStillWork) {
  ASSERT_NO_FATAL_FAILURE(launchOnBoard());
  boardsim::BoardState state;
  state.pen = false;
  state.marker = false;
  ASSERT_NO_FATAL_FAILURE(reportState(state));
  // The pen and marker buttons go, and the move tool takes over.
  ASSERT_TRUE(waitForPixels("move-tool", boardScreen::toolButton(83), isSelectionOutline, 20));
  std::optional<qztest::Screenshot> shot = screenshot("no-pens");
  ASSERT_TRUE(shot);
  for (int tool : {82, 81}) EXPECT_EQ(countOnBoard(*shot, boardScreen::toolButton(tool), isIconInk), 0) << tool;

  ASSERT_FALSE(drag({{200, 200}, {300, 220}, {400, 240}}, std::chrono::milliseconds(100)).empty());
  // Anything the drag sent would be queued before the page command, 0.2 s after its piece.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(tap(boardScreen::addPageButton()));
  EXPECT_EQ(pageEvent(0), "add -> page 2");
  EXPECT_TRUE(drawPoints().empty());
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

// One connected input brings the input switch (the row grows to the left), a click sends the
// switch, no input takes the button and its separator away again.
TEST_F(BoardTopPanelTest, TheInputSwitchComesWithAConnectedInputSendsItsSwitchAndGoesWithNone) {
  ClientSetup setup = boardSetup();
  setup.simulator.board.state.connectedInputs = 0;
  ASSERT_NO_FATAL_FAILURE(launchOnBoard(setup));
  const int withoutInput = rowLeftEnd("no-input");
  ASSERT_GT(withoutInput, 0);

  boardsim::BoardState state;
  state.connectedInputs = 1;
  simulator().setBoardState(state);
  ASSERT_TRUE(simulator().sendDisplayInput());
  ASSERT_TRUE(waitForTopRowLeftEnd(withoutInput, -boardPlaces::inputGroupWidth()))
      << "the row's left end stays at " << rowLeftEnd("one-input");

  ASSERT_TRUE(tap(boardScreen::inputSwitchButton()));
  ASSERT_TRUE(simulator().waitForEvents("board-input", 1));
  bool sent = false;
  for (const boardsim::CommandRecord& command : simulator().commands()) {
    sent =
        sent || boardsim::commandJson(command.text).find("\"command\":\"switch_display_input\"") != std::string::npos;
  }
  EXPECT_TRUE(sent);

  state.connectedInputs = 0;
  simulator().setBoardState(state);
  ASSERT_TRUE(simulator().sendDisplayInput());
  EXPECT_TRUE(waitForTopRowLeftEnd(withoutInput, 0)) << "the row's left end is at " << rowLeftEnd("input-gone");
  ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
}

}  // namespace
}  // namespace qze2e
