// What the flows that leave the board screen share on top of its fixture: a Connect on the
// connect screen that a visit of the board ended on, and the clocks of log lines. Test thread only.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/BoardScreenFixture.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"

namespace qze2e {

// The clocks (CLOCK_MONOTONIC milliseconds, as ClientFixture::clockMs) of the log lines holding `text`.
inline std::vector<int64_t> logClocksOf(const std::string& log, const std::string& text) {
  std::vector<int64_t> clocks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const int64_t clock = line.find(text) == std::string::npos ? -1 : logLineClock(line);
    if (clock >= 0) clocks.push_back(clock);
  }
  return clocks;
}

// The log from the start of the first line holding `text`; empty when no line holds it.
inline std::string logFromLineOf(const std::string& log, const std::string& text) {
  const size_t at = log.find(text);
  if (at == std::string::npos) return std::string();
  const size_t lineStart = log.rfind('\n', at);
  return log.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
}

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
