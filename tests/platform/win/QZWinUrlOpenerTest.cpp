/*
 * Checks that QZWinUrlOpener hands an address to the desktop's default handler, reports and logs a
 * failure, and can be replaced through setInstance. The fixture builds a private desktop in a
 * temporary folder: a shell script as the browser, an entry describing it and a list making it the
 * default for the qzfake scheme. The script runs as a process of its own, so its output file has
 * to be waited for.
 */
#include "platform/win/QZWinUrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/QZLogger.h"
#include "platform/cocos/CCApplication.h"
#include "tests/support/TestSupport.h"

namespace {

class QuietApplication : public cocos2d::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

// A desktop whose only browser is a script writing what it was given into a file; the
// configuration folder is also the client's data folder, where the log goes.
class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(home.path());
    setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    // Names a folder that is not created, so handlers installed on the machine stay out of the
    // test.
    setenv("XDG_DATA_DIRS", home.file("none").c_str(), 1);
    std::filesystem::create_directories(home.file("data/applications"));
    std::filesystem::create_directories(home.file("Mardo/KRTClient"));
    QZLogger::getInstance()->open();
    std::string browser = home.file("browser");
    // printf adds no newline, so the file holds exactly the argument. The text goes to a temporary
    // name and is then renamed, so browser.out never exists half written.
    qztest::writeFile(browser, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n");
    chmod(browser.c_str(), 0755);
    qztest::writeFile(home.file("data/applications/qzfakebrowser.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" + browser +
                          " %u\nMimeType=x-scheme-handler/qzfake;\n");
    qztest::writeFile(home.file("mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/qzfake=qzfakebrowser.desktop\n");
  }

  std::string logText() const { return qztest::readFile(home.file("Mardo/KRTClient/log.txt")); }

  qztest::TempDir home;
  QuietApplication application;
};

TEST_F(UrlOpenerTest, TheDefaultHandlerReceivesExactlyTheUrl) {
  // The characters ?, & and # would mean something to a shell, so they show that the address
  // arrives unchanged.
  const std::string url = "qzfake://board.example/download?lang=ja&id=42#top";
  ASSERT_TRUE(qzwin::QZWinUrlOpener::getInstance()->openUrl(url));
  ASSERT_TRUE(qztest::waitUntil([this] { return qztest::fileExists(home.file("browser.out")); }));
  EXPECT_EQ(qztest::readFile(home.file("browser.out")), url);
}

TEST_F(UrlOpenerTest, NoHandlerIsALoggedError) {
  EXPECT_FALSE(qzwin::QZWinUrlOpener::getInstance()->openUrl("qzunknown://nothing/here"));
  EXPECT_TRUE(qztest::waitUntil([this] {
    return logText().find("qzwin::QZWinUrlOpener::openUrl") != std::string::npos &&
           logText().find("no browser opened qzunknown://nothing/here") != std::string::npos;
  })) << logText();
}

class RecordingOpener : public qzwin::QZWinUrlOpener {
 public:
  bool openUrl(const std::string& url) override {
    opened = url;
    return true;
  }
  std::string opened;
};

TEST(UrlOpener, AnInstalledOpenerReceivesTheUrlsUntilRemoved) {
  RecordingOpener recorder;
  qzwin::QZWinUrlOpener::setInstance(&recorder);
  EXPECT_TRUE(qzwin::QZWinUrlOpener::getInstance()->openUrl("https://example.com/"));
  EXPECT_EQ(recorder.opened, "https://example.com/");
  // recorder is a local object, so the pointer must be removed before it goes out of scope.
  qzwin::QZWinUrlOpener::setInstance(nullptr);
  EXPECT_NE(qzwin::QZWinUrlOpener::getInstance(), &recorder);
}

}  // namespace
