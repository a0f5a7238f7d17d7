/*
 * Formats log lines on the calling thread and moves them to a file on another. log and logAt both
 * end in append, which puts the finished line in the queue; open prepares the file and starts the
 * writer, whose loop calls flush, and flush hands each line to writeLine, which rotates first when
 * the file has grown too large. The queue lock guards the stream, the path and the size as well as
 * the queue, so writeLine and rotate rely on flush holding it.
 */
#include "client/QZLogger.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "client/QZAppDataPath.h"
#include "client/QZThread.h"
#include "client/QZTime.h"
#include "platform/os/OsThread.h"

namespace {

// Words are padded to five characters so that the time stamps line up; a number outside the four
// cases prints as DEBUG.
const char* levelWord(int level) {
  switch (level) {
    case QZ_LOG_INFO:
      return "INFO ";
    case QZ_LOG_WARN:
      return "WARN ";
    case QZ_LOG_ERROR:
      return "ERROR";
    case QZ_LOG_FATAL:
      return "FATAL";
    default:
      return "DEBUG";
  }
}

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace

QZLogger* QZLogger::getInstance() {
  // The pointer is never deleted, so destructors that run at process exit can still log.
  static QZLogger* const instance = new QZLogger();
  return instance;
}

QZLogger::QZLogger() = default;

void QZLogger::log(int level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  append(level, nullptr, 0, format, arguments);
  va_end(arguments);
}

void QZLogger::logAt(int level, const char* function, int line, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  append(level, function, line, format, arguments);
  va_end(arguments);
}

void QZLogger::append(int level, const char* function, int line, const char* format, va_list arguments) {
  // Tested before any formatting, so a dropped line costs little: QZ_LOG_DEBUG (0) is below the
  // threshold of 1.
  if (level < threshold_) return;

  char message[kMessageLimit + 1] = {};
  if (format) std::vsnprintf(message, sizeof(message), format, arguments);

  char stamp[256];
  qz::getLocalTimeString(stamp, sizeof(stamp));
  char head[512];
  // The buffer has room to spare: a five-letter word, a stamp of at most 255 characters and two
  // numbers of up to 20 stay well under 512, so the returned length is the length stored.
  int headLength = std::snprintf(head, sizeof(head), "%s %s (%llu) [%ld]", levelWord(level), stamp,
                                 static_cast<unsigned long long>(qz::getCurrentTimeMillis()), qzos::currentThreadId());
  std::string text(head, static_cast<size_t>(headLength));
  if (function) {
    text += ' ';
    text += function;
    text += ':';
    text += std::to_string(line);
  }
  text += " - ";
  text += message;
  text += '\n';

  // Taken after the text is built, so formatting holds up no other thread; two lines can therefore
  // be queued in a different order from their time stamps.
  std::lock_guard<qz::QZMutex> producer(producerLock_);
  std::lock_guard<qz::QZMutex> queue(queueLock_);
  queue_.push_back(std::move(text));
}

void QZLogger::open() {
  std::call_once(openOnce_, [this] {
    // The file is opened before the writer exists, and priority and name are set before start,
    // because start copies them for the new thread.
    openFile();
    writer_ = std::make_unique<QZThread>(&QZLogger::writerMain);
    writer_->setPriority(QZThread::kPriorityLowest);
    writer_->setName("QZLogWriter");
    writer_->start(this);
  });
}

void QZLogger::openFile() {
  std::lock_guard<qz::QZMutex> queue(queueLock_);
  // Set even when no folder is found, since flush would otherwise leave the queue growing.
  opened_ = true;
  const std::string dataFolder = qz::getAppDataPath();
  if (!dataFolder.empty()) {
    const std::string company = dataFolder + "/Mardo";
    const std::string product = company + "/KRTClient";
    // Parents come first, as mkdir makes one level at a time. Results are ignored: an existing
    // folder is normal, and a real failure shows when the stream does not open.
    for (const std::string& folder : {dataFolder, company, product}) mkdir(folder.c_str(), 0700);
    logPath_ = product + "/log.txt";
    stream_.open(logPath_, std::ios::out | std::ios::app | std::ios::binary);
    std::error_code failed;
    const auto size = std::filesystem::file_size(logPath_, failed);
    // Appending continues an earlier log, so its present length counts towards the rotation limit.
    currentSize_ = (streamGood() && !failed) ? size : 0;
  }
}

std::string QZLogger::getLogPath() {
  std::lock_guard<qz::QZMutex> queue(queueLock_);
  return logPath_;
}

unsigned QZLogger::writerMain(void* logger) {
  QZLogger* self = static_cast<QZLogger*>(logger);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    self->flush();
  }
  return 0;
}

void QZLogger::flush() {
  // Held for the whole drain, which keeps the file in queue order when two threads flush;
  // producers wait meanwhile.
  std::lock_guard<qz::QZMutex> queue(queueLock_);
  if (!opened_) return;
  while (!queue_.empty()) {
    writeLine(queue_.front());
    queue_.pop_front();
  }
  if (streamGood()) stream_.flush();
}

void QZLogger::writeLine(const std::string& line) {
  // Checked before the write, so a file of exactly 3,000,000 bytes still takes one more line and
  // the line after that rotates.
  if (!logPath_.empty() && currentSize_ > kSizeLimit) rotate();
  if (!streamGood()) return;
  stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
  currentSize_ += line.size();
}

void QZLogger::rotate() {
  if (stream_.is_open()) stream_.close();
  // Goes from the oldest file down so that no rename overwrites one still to be moved: log.txt.2
  // is deleted, log.txt.1 becomes log.txt.2, then log.txt becomes log.txt.1. Gaps are skipped.
  for (int i = kBackupCount; i >= 0; --i) {
    const std::string source = i == 0 ? logPath_ : backupPath(i);
    if (!exists(source)) continue;
    if (i == kBackupCount) {
      std::remove(source.c_str());
    } else {
      std::rename(source.c_str(), backupPath(i + 1).c_str());
    }
  }
  // Clears error bits left by an earlier failed write, so that streamGood judges the new file.
  // Truncating keeps the zero size right even if the rename failed.
  stream_.clear();
  stream_.open(logPath_, std::ios::out | std::ios::trunc | std::ios::binary);
  currentSize_ = 0;
}

bool QZLogger::streamGood() const { return stream_.is_open() && stream_.good(); }

std::string QZLogger::backupPath(int index) const { return logPath_ + "." + std::to_string(index); }
