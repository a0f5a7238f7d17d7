// What the flows that leave the board screen share on top of its fixture: a Connect on the
// connect screen that a visit of the board ended on. Test thread only.
#pragma once

#include <string>

#include "tests/e2e/BoardScreenFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {

class BoardFlowTest : public BoardScreenFixture {
 protected:
  // The connect screen a visit ended on has the address filled in: cleared, then typed as at first.
  void enterAgain() {
    ASSERT_TRUE(waitForConnectScreen()) << "no connect screen";
    ASSERT_TRUE(click(connectCanvas().centreOf(connectScreen::clearButton())));
    ASSERT_NO_FATAL_FAILURE(enterAddressAndPasscode(kBoardAddress, kPasscode));
  }

  size_t logCount(const std::string& text) const { return logClocksOf(logText(), text).size(); }
};

}  // namespace qze2e
