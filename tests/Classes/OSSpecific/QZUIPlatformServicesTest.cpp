/*
 * Checks two platform services through replaceable instances: the link that opens a board's
 * download page, and the licence file list. The link tests put a recording opener in place, so the
 * finished URL can be read back, and they read errors from a log in a temporary folder. The
 * licence test installs a manager and then removes it to see the platform's own return.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIApplicationLink.h"
#include "Classes/OSSpecific/QZUILicenseManager.h"
#include "client/QZLogger.h"
#include "platform/win/QZWinUrlOpener.h"
#include "tests/support/TestSupport.h"

using namespace qz_client_ui;

namespace {

class RecordingOpener : public qzwin::QZWinUrlOpener {
 public:
  // Installs itself on construction and uninstalls on destruction, so each test starts with an
  // empty list and leaves no dangling pointer.
  RecordingOpener() { setInstance(this); }
  ~RecordingOpener() override { setInstance(nullptr); }
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

class ApplicationLinkTest : public ::testing::Test {
 protected:
  // The folder comes first, so the logger opens its file where logText() reads it.
  void SetUp() override {
    qztest::useDataFolder(dataFolder.path());
    QZLogger::getInstance()->open();
  }

  std::string logText() const { return qztest::readFile(dataFolder.file("Mardo/KRTClient/log.txt")); }

  qztest::TempDir dataFolder;
  RecordingOpener opener;
};

TEST_F(ApplicationLinkTest, OpensTheDownloadPageOfTheTrimmedAddress) {
  struct Case {
    const char* host;
    const char* url;
  } cases[] = {
      {"127.0.0.1", "http://127.0.0.1/download_software.xhtml"},
      {" 127.0.0.1 ", "http://127.0.0.1/download_software.xhtml"},
      {"\t127.0.0.1\r\n", "http://127.0.0.1/download_software.xhtml"},
      {"", "http:///download_software.xhtml"},
      {"   ", "http:///download_software.xhtml"},
      {"board.local:8080", "http://board.local:8080/download_software.xhtml"},
      // Handed over as built, never escaped.
      {"a b?c", "http://a b?c/download_software.xhtml"},
  };
  for (const Case& c : cases) QZUIApplicationLink::getInstance()->jumpApplicationLink(c.host);
  ASSERT_EQ(opener.opened.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(opener.opened[i], cases[i].url) << cases[i].host;
}

TEST_F(ApplicationLinkTest, AnOverlongUrlIsAnErrorAndOpensNothing) {
  // 600 characters of host plus the 31 fixed ones make 631, far over the limit.
  QZUIApplicationLink::getInstance()->jumpApplicationLink(std::string(600, 'a'));
  // 487 characters of host make a URL of exactly 511: the longest that opens.
  const std::string longest(511 - std::string("http:///download_software.xhtml").size(), 'b');
  // The scheme and page path take 7 + 24 = 31 characters, so this host holds 511 - 31 = 480.
  QZUIApplicationLink::getInstance()->jumpApplicationLink(longest);
  // One character more makes 512, the shortest URL that is refused.
  QZUIApplicationLink::getInstance()->jumpApplicationLink(longest + "b");
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0].size(), 511u);

  // The line names the source file as the build spells this test's own file: from the same root.
  const std::string thisFile = __FILE__;
  // Cutting the known tail off this file's path leaves the root with its slash: /src/tests/...
  // gives /src/. The root is empty if the build uses relative paths.
  const std::string root =
      thisFile.substr(0, thisFile.size() - std::string("tests/Classes/OSSpecific/QZUIPlatformServicesTest.cpp").size());
  const std::string errorText = "[QZUI] ERROR " + root + "Classes/OSSpecific/Win/QZUIApplicationLinkImplWin.cpp:";
  // The \1 requires the number after the function name to equal the one ending the line, so both
  // must name the same source line.
  const std::regex errorLine(
      R"(qz_client_ui::QZUIApplicationLinkImplWin::jumpApplicationLink:([0-9]+) - \[QZUI\] ERROR [^\n]*:\1\n)");
  // Exactly two lines are expected, one for each refused host; the 511-character URL adds none.
  // The log is polled until they are there.
  ASSERT_TRUE(qztest::waitUntil([&] {
    const std::string text = logText();
    return std::distance(std::sregex_iterator(text.begin(), text.end(), errorLine), std::sregex_iterator()) == 2;
  })) << logText();
  const std::string text = logText();
  size_t count = 0;
  // Counted by plain search because the root may hold characters with a meaning in a regular
  // expression.
  for (size_t at = text.find(errorText); at != std::string::npos; at = text.find(errorText, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << errorText;
}

TEST(PlatformServices, TheLicenceListIsEmptyUntilAManagerIsInstalled) {
  class FixtureLicences : public QZUILicenseManager {
   public:
    // The folder name goes into each path, so the result also shows that the argument was passed
    // through.
    std::vector<std::string> getLicenseFileList(const std::string& folderName) override {
      return {folderName + "/libharu.txt", folderName + "/zlib.txt"};
    }
  } fixture;
  // Kept so that the end of the test can check that the same object is back, not just another
  // empty one.
  QZUILicenseManager* platform = QZUILicenseManager::getInstance();
  EXPECT_TRUE(platform->getLicenseFileList("license").empty());

  QZUILicenseManager::setInstance(&fixture);
  EXPECT_EQ(QZUILicenseManager::getInstance()->getLicenseFileList("license"),
            (std::vector<std::string>{"license/libharu.txt", "license/zlib.txt"}));
  // Clears the pointer to the local fixture before the test ends.
  QZUILicenseManager::setInstance(nullptr);
  EXPECT_EQ(QZUILicenseManager::getInstance(), platform);
  EXPECT_TRUE(QZUILicenseManager::getInstance()->getLicenseFileList("license").empty());
}

}  // namespace
