/*
 * Cuts the log file into slices: each takeLines() logs a numbered marker, waits until it shows up
 * in the file and returns the text before it, while consumed_ keeps where that marker's line
 * ended.
 */
#include "tests/client/LogCapture.h"

#include <filesystem>

#include "client/QZLogger.h"

namespace qztest {

LogCapture::LogCapture() {
  useDataFolder(dataFolder_.path());
  std::filesystem::create_directories(dataFolder_.path() + "/Mardo/KRTClient");
  QZLogger::getInstance()->open();
}

std::string LogCapture::logPath() const { return dataFolder_.path() + "/Mardo/KRTClient/log.txt"; }

std::string LogCapture::takeLines() {
  // The leading " - " and the newline are searched for but not passed to the logger, hence
  // substr(3, size - 4). Matching up to the newline keeps marker 1 from being found in marker 10.
  const std::string marker = " - log capture marker " + std::to_string(++markers_) + "\n";
  QZLogger::getInstance()->log(QZ_LOG_INFO, "%s", marker.substr(3, marker.size() - 4).c_str());
  std::string text;
  size_t markerAt = std::string::npos;
  waitUntil([&] {
    text = readFile(logPath());
    markerAt = text.find(marker, consumed_);
    return markerAt != std::string::npos;
  });
  if (markerAt == std::string::npos) return "(the log marker was never written)";
  const size_t newlineBefore = text.rfind('\n', markerAt);
  const size_t markerLineStart = newlineBefore == std::string::npos ? 0 : newlineBefore + 1;
  std::string lines = text.substr(consumed_, markerLineStart - consumed_);
  consumed_ = markerAt + marker.size();
  return lines;
}

}  // namespace qztest
