// QZLogger: the process-wide logging service. Any thread formats and queues one line per
// call (producer lock, then queue lock); one writer thread of lowest priority writes the
// queue to log.txt in the data folder every 100 ms and rotates the file past 3,000,000 bytes.
// Lines logged before open wait in the queue. The instance lives until the process ends.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "client/QZMutex.h"

class QZThread;

enum QZLogLevel {
  QZ_LOG_DEBUG = 0,
  QZ_LOG_INFO = 1,
  QZ_LOG_WARN = 2,
  QZ_LOG_ERROR = 3,
  QZ_LOG_FATAL = 4,
};

class QZLogger {
 public:
  static QZLogger* getInstance();

  // Opens log.txt and starts the writer thread; later calls do nothing. Without a data
  // folder the lines are still taken from the queue, and discarded.
  void open();

  void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void logAt(int level, const char* function, int line, const char* format, ...) __attribute__((format(printf, 5, 6)));

  // The log file's path; empty until open found a data folder.
  std::string getLogPath();

  // Writes every queued line to log.txt at once and flushes the file, under the queue lock
  // the writer takes, so no line is written twice or cut. Before open the lines stay queued.
  // Any thread; the program's last step before it ends.
  void flush();

  static constexpr uint64_t kSizeLimit = 3000000;
  static constexpr int kBackupCount = 2;
  static constexpr size_t kMessageLimit = 255;

 private:
  QZLogger();
  void append(int level, const char* function, int line, const char* format, va_list arguments);
  void openFile();
  bool streamGood() const;
  static unsigned writerMain(void* logger);
  void writeLine(const std::string& line);
  void rotate();
  std::string backupPath(int index) const;

  qz::QZMutex producerLock_;
  qz::QZMutex queueLock_;
  std::deque<std::string> queue_;
  const int threshold_ = QZ_LOG_INFO;
  bool opened_ = false;
  std::string logPath_;
  std::ofstream stream_;
  uint64_t currentSize_ = 0;
  std::once_flag openOnce_;
  std::unique_ptr<QZThread> writer_;
};
