// Test helper: points the data folder at a temporary folder, opens the logger and hands back
// the lines logged between two calls, waiting (bounded) until the writer has written them.
#pragma once

#include <string>

#include "tests/support/TestSupport.h"

namespace qztest {

class LogCapture {
 public:
  LogCapture();
  // Everything written since the previous call (or since the capture began).
  std::string takeLines();

 private:
  std::string logPath() const;

  TempDir dataFolder_;
  size_t consumed_ = 0;
  int markers_ = 0;
};

}  // namespace qztest
