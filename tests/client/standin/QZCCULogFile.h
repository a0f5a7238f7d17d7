// The log file of a control unit test: the process's logger opened into a fresh data folder
// (once per process; each test case runs in its own process). Main thread.
#pragma once

#include <string>

#include "client/QZLogger.h"
#include "tests/support/TestSupport.h"

namespace qzstandin {

class LogFile {
 public:
  LogFile() {
    qztest::useDataFolder(folder_.path());
    QZLogger::getInstance()->open();
  }
  std::string text() const { return qztest::readFile(QZLogger::getInstance()->getLogPath()); }
  bool waitForText(const std::string& marker) const {
    return qztest::waitUntil([&] { return text().find(marker) != std::string::npos; });
  }
  size_t count(const std::string& marker) const {
    const std::string all = text();
    size_t found = 0;
    for (size_t at = all.find(marker); at != std::string::npos; at = all.find(marker, at + 1)) ++found;
    return found;
  }

 private:
  qztest::TempDir folder_;
};

}  // namespace qzstandin
