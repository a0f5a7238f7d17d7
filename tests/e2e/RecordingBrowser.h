// The client's desktop browser for a test: a script that writes down every address it is asked to
// open, installed as the default handler of http addresses. Its desktop entry and the
// mimeapps.list naming it lie in a folder of the test's own, put in front of the system's XDG
// data and configuration folders (the system's stay: the open-file dialog needs their data).
// Pass environment() into ClientSetup::environment. Test thread only.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace qze2e {

class RecordingBrowser {
 public:
  RecordingBrowser();

  // XDG_DATA_DIRS and XDG_CONFIG_DIRS with the browser's folder first.
  std::map<std::string, std::optional<std::string>> environment() const;
  // The addresses it was asked to open, in order.
  std::vector<std::string> received() const;
  // Waits until it was asked to open at least `count` addresses.
  bool waitForAddresses(size_t count = 1, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) const;

 private:
  qztest::TempDir _folder;
};

}  // namespace qze2e
