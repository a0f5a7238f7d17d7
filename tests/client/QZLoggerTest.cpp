/*
 * Checks the file logger: line format, cutting of long messages, rotation, flushing and its
 * behaviour without a usable folder. A log call only queues the line and a writer thread puts it
 * on file later, so the tests poll the file, wait for a marker line or call flush before they read
 * it. The order of open and log matters, as lines logged before open must still reach the file.
 * The concurrent tests number their lines, so that a lost, torn or repeated one can be told apart.
 */
#include "client/QZLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/OsThread.h"
#include "tests/support/TestSupport.h"

namespace {

class QZLoggerTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the logger finds the temporary folder when the test opens it.
  void SetUp() override { qztest::useDataFolder(dataFolder_.path()); }

  std::string logFolder() const { return dataFolder_.path() + "/Mardo/KRTClient"; }
  std::string logPath() const { return logFolder() + "/log.txt"; }
  std::string logText() const { return qztest::readFile(logPath()); }
  void makeLogFolder() const { std::filesystem::create_directories(logFolder()); }

  // Polls, because log may return before the writer has written the line.
  bool waitForText(const std::string& needle) const {
    return qztest::waitUntil([&] { return logText().find(needle) != std::string::npos; });
  }

  // Logs a marker line and waits until the writer has written it and everything before it.
  void flushThroughMarker(const char* marker = "marker line") const {
    // The marker goes through "%s", so a percent sign in it would not be read as a format.
    QZLogger::getInstance()->log(QZ_LOG_INFO, "%s", marker);
    // Looks in log.txt.1 as well, because a rotation may move the marker out of log.txt. A failed
    // ASSERT here ends only this helper, not the test that called it.
    ASSERT_TRUE(qztest::waitUntil([&] {
      return qztest::readFile(logPath()).find(marker) != std::string::npos ||
             qztest::readFile(logPath() + ".1").find(marker) != std::string::npos;
    }));
  }

  qztest::TempDir dataFolder_;
};

// Expects text that ends in a newline. The search starts one character before that newline: for
// "a\nb\n" it starts at index 2, finds the break at index 1 and returns "b\n".
std::string lastLine(const std::string& text) {
  const size_t end = text.rfind('\n', text.size() - 2);
  return text.substr(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

TEST_F(QZLoggerTest, LinesHaveTheExactFormat) {
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  // Taken on the test's own thread, which is also the one that logs, so the lines must carry this
  // id in brackets.
  const long threadId = qzos::currentThreadId();

  struct Case {
    int level;
    const char* function;
    const char* word;
  };
  // INFO and WARN are padded to five characters to line up with the longer words. Level 7 has no
  // name of its own and is written as DEBUG, while QZ_LOG_DEBUG itself is dropped, as the next
  // test checks.
  const Case cases[] = {
      {QZ_LOG_INFO, nullptr, "INFO "},
      {QZ_LOG_WARN, "qz::QZConfig::flush", "WARN "},
      {QZ_LOG_ERROR, "qz::QZConfig::flush", "ERROR"},
      {QZ_LOG_FATAL, nullptr, "FATAL"},
      {7, nullptr, "DEBUG"},
  };
  for (const Case& c : cases) {
    if (c.function) {
      logger->logAt(c.level, c.function, 42, "value %d", 17);
    } else {
      logger->log(c.level, "value %d", 17);
    }
    // The words differ from case to case, so finding this one means that the last line of the file
    // belongs to this case.
    ASSERT_TRUE(waitForText(std::string(c.word) + " ")) << c.word;
    const std::string line = lastLine(logText());
    // Gives " qz::QZConfig::flush:42" for a call with a function, or nothing, so that " - "
    // directly follows the bracket.
    const std::string where = c.function ? std::string(" ") + c.function + ":42" : std::string();
    const std::regex pattern(std::string("^") + c.word +
                             " \\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\(\\d+\\) \\[" +
                             std::to_string(threadId) + "\\]" + where + " - value 17\n$");
    EXPECT_TRUE(std::regex_match(line, pattern)) << line;
  }
}

TEST_F(QZLoggerTest, LongMessagesAreCutAt255AndDebugIsDropped) {
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  logger->log(QZ_LOG_DEBUG, "never written");
  const std::string longMessage(300, 'x');
  logger->log(QZ_LOG_INFO, "%s", longMessage.c_str());
  // Lines are written in order, so once the marker is on file a debug line would be there too if
  // it had been kept.
  flushThroughMarker();

  const std::string text = logText();
  EXPECT_EQ(text.find("never written"), std::string::npos);
  // The " - " and the newline pin both ends of the message: exactly 255 of the 300 characters are
  // left.
  EXPECT_NE(text.find(" - " + std::string(255, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(256, 'x')), std::string::npos);
}

TEST_F(QZLoggerTest, LinesLoggedBeforeOpenFollowTheOldContentInOrder) {
  makeLogFolder();
  qztest::writeFile(logPath(), "old content\n");
  QZLogger* logger = QZLogger::getInstance();
  logger->log(QZ_LOG_INFO, "[User] ############### Start application ###############");
  logger->log(QZ_LOG_INFO, "[User] Version:%s, OS:%s %s", "1.3", "Windows", "6.1");
  logger->open();
  logger->log(QZ_LOG_INFO, "after open");
  ASSERT_TRUE(waitForText("after open"));

  const std::string text = logText();
  const size_t start = text.find("Start application");
  const size_t version = text.find("[User] Version:1.3, OS:Windows 6.1");
  const size_t after = text.find("after open");
  // rfind with position 0 can only match at the start, so this asks whether the file still begins
  // with the old content.
  EXPECT_EQ(text.rfind("old content\n", 0), 0u);
  // A text that is not found gives npos, the largest value, so a missing line breaks one of these
  // two comparisons as well.
  EXPECT_LT(start, version);
  EXPECT_LT(version, after);
}

TEST_F(QZLoggerTest, RotatesOnlyOnceTheSizeHasPassedTheLimit) {
  makeLogFolder();
  // The file is exactly at the limit, not past it, so the next line is still appended to it.
  qztest::writeFile(logPath(), std::string(QZLogger::kSizeLimit, 'a'));
  qztest::writeFile(logPath() + ".1", "former one\n");
  qztest::writeFile(logPath() + ".2", "former two\n");
  QZLogger* logger = QZLogger::getInstance();
  logger->open();

  logger->log(QZ_LOG_INFO, "appended at the limit");
  ASSERT_TRUE(waitForText("appended at the limit"));
  // The former log.txt.1 is untouched, which shows that no rotation has happened yet.
  EXPECT_EQ(qztest::readFile(logPath() + ".1"), "former one\n");

  // The line before took the file past the limit, so this one makes log.txt become .1 and .1
  // become .2, and the former .2 is gone.
  logger->log(QZ_LOG_INFO, "first of the new file");
  ASSERT_TRUE(waitForText("first of the new file"));
  const std::string rotated = qztest::readFile(logPath() + ".1");
  ASSERT_GT(rotated.size(), QZLogger::kSizeLimit);
  // Skips the filler, which leaves just the line that was appended at the limit.
  const std::string appended = rotated.substr(QZLogger::kSizeLimit);
  EXPECT_EQ(appended.rfind("INFO ", 0), 0u);
  EXPECT_NE(appended.find("appended at the limit\n"), std::string::npos);
  EXPECT_EQ(qztest::readFile(logPath() + ".2"), "former one\n");
  EXPECT_FALSE(qztest::fileExists(logPath() + ".3"));
  EXPECT_EQ(logText().find("appended"), std::string::npos);
}

TEST_F(QZLoggerTest, OversizedFileAtStartIsRotatedBeforeTheFirstWrite) {
  makeLogFolder();
  // One byte past the limit is enough to rotate before anything is written.
  qztest::writeFile(logPath(), std::string(QZLogger::kSizeLimit + 1, 'a'));
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  logger->log(QZ_LOG_INFO, "first line of the run");
  ASSERT_TRUE(waitForText("first line of the run"));

  EXPECT_EQ(qztest::readFile(logPath() + ".1"), std::string(QZLogger::kSizeLimit + 1, 'a'));
  EXPECT_EQ(logText().rfind("INFO ", 0), 0u);
}

TEST_F(QZLoggerTest, ConcurrentLoggersLoseAndTearNoLine) {
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  // Eight threads with 500 lines each give 4000 different pairs of thread and line. Thread numbers
  // stay at one digit, which the pattern below relies on.
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([logger, t] {
      for (int i = 0; i < kLinesEach; ++i) logger->logAt(QZ_LOG_INFO, "worker", t, "thread %d line %d end", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  flushThroughMarker();

  // Anchored at both ends, so a line mixed with part of another one does not match.
  const std::regex pattern(R"(^INFO .* worker:\d - thread (\d) line (\d+) end$)");
  // A set shows lost lines but hides repeated ones; the flush test below counts them in a map
  // instead.
  std::set<std::pair<int, int>> seen;
  std::istringstream lines(logText());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("worker:") == std::string::npos) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, pattern)) << line;
    seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesEach));
}

// The exit path's last step: once flush returns, every line logged before it is on file,
// whether the writer took it or flush did, and none twice.
TEST_F(QZLoggerTest, FlushWritesEveryQueuedLineOnceWhileOthersLogAndTheWriterRuns) {
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 400;
  std::atomic<bool> logging{true};
  // Flushes in a loop while the writer runs too, so both compete for the same queued lines.
  std::thread flusher([&] {
    while (logging) logger->flush();
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([logger, t] {
      for (int i = 0; i < kLinesEach; ++i) logger->logAt(QZ_LOG_INFO, "worker", t, "thread %d line %d end", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Cleared only after the logging threads have ended, so the flushes overlap with the whole of
  // their work.
  logging = false;
  flusher.join();
  // Logged once the other threads are done, so it has to be the last line. The file is read right
  // after flush, with no polling, so flush itself must have seen to the writing.
  logger->log(QZ_LOG_INFO, "last line");
  logger->flush();

  const std::string text = logText();
  EXPECT_NE(lastLine(text).find(" - last line\n"), std::string::npos) << "flush writes at once";
  const std::regex pattern(R"(^INFO .* worker:\d - thread (\d) line (\d+) end$)");
  std::map<std::pair<int, int>, int> seen;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("worker:") == std::string::npos) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, pattern)) << line;
    // Counts each pair, since a line taken by both the writer and flush would show up as 2.
    ++seen[{std::stoi(match[1]), std::stoi(match[2])}];
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesEach));
  for (const auto& [line, count] : seen) EXPECT_EQ(count, 1) << "thread " << line.first << " line " << line.second;
}

TEST_F(QZLoggerTest, FlushBeforeOpenKeepsTheLinesForTheFile) {
  QZLogger* logger = QZLogger::getInstance();
  logger->log(QZ_LOG_INFO, "early line");
  // There is no file yet, so this flush must leave the line queued for the one after open.
  logger->flush();
  logger->open();
  logger->flush();
  EXPECT_NE(logText().find("early line"), std::string::npos);
}

TEST_F(QZLoggerTest, UnwritableDataFolderKeepsTheProgramRunningWithoutAFile) {
  const std::string regularFile = dataFolder_.file("plain-file");
  qztest::writeFile(regularFile, "not a folder");
  // A folder cannot be created below a regular file, whatever rights the user running the test
  // has.
  qztest::useDataFolder(regularFile + "/below");
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  // A second open after a failed one must do no harm either.
  logger->open();
  logger->log(QZ_LOG_INFO, "goes nowhere");
  // Gives the writer time to deal with the first line before the second one is logged.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  logger->log(QZ_LOG_INFO, "still alive");
  EXPECT_FALSE(qztest::fileExists(regularFile + "/below/Mardo/KRTClient/log.txt"));
  EXPECT_EQ(qztest::readFile(regularFile), "not a folder");
}

TEST_F(QZLoggerTest, NoDataFolderWritesNothingAnywhere) {
  // With both variables gone there is no base for the data folder.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  QZLogger* logger = QZLogger::getInstance();
  logger->open();
  logger->log(QZ_LOG_INFO, "goes nowhere");
  EXPECT_EQ(logger->getLogPath(), "");
  // This is the path that would result from joining an empty base with the log's subfolders.
  EXPECT_FALSE(qztest::fileExists("/Mardo/KRTClient/log.txt"));
}
