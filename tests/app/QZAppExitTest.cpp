#include "app/QZAppExit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "filecomm/FCTempFolder.h"
#include "tests/support/TestSupport.h"

namespace {

// The death test forks (no thread runs before it), so the child writes into this test's folders.
// The run the child process makes before it takes the exit path: a data folder with the log
// open, a changed setting, files in the temporary folder and an exit handler that must not run.
class QZAppExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data.path());
    setenv("TMPDIR", tmp.path().c_str(), 1);
  }

  std::string appFile(const std::string& name) const { return data.path() + "/Mardo/KRTClient/" + name; }

  static void runThenEnd(const std::string& marker) {
    QZLogger::getInstance()->open();
    auto* config = qz_client::QZCCUClientConfig::getInstance();
    config->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, "127.0.0.9");
    qztest::writeFile(FCTempFolder::path() + "copy.jpg", "x");
    qztest::writeFile(FCTempFolder::path() + "document.pdf", "x");
    static std::string atExitMarker;
    atExitMarker = marker;
    std::atexit([] { qztest::writeFile(atExitMarker, "ran"); });
    QZLogger::getInstance()->log(QZ_LOG_INFO, "[QZUI] End Application");
    qzapp::endProcess(3);
  }

  qztest::TempDir data;
  qztest::TempDir tmp;
};

TEST_F(QZAppExitTest, WritesWhatMustReachTheDiskThenEndsWithTheCode) {
  const std::string marker = data.path() + "/atexit-ran";
  EXPECT_EXIT(runThenEnd(marker), ::testing::ExitedWithCode(3), "");
  EXPECT_NE(qztest::readFile(appFile("log.txt")).find("[QZUI] End Application\n"), std::string::npos);
  EXPECT_NE(qztest::readFile(appFile("conf/QZConfig.ini")).find("127.0.0.9"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the temporary folder is gone with its files";
  EXPECT_FALSE(qztest::fileExists(marker)) << "no exit handler runs";
}

}  // namespace
