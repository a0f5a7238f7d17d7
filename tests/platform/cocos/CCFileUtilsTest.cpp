/*
 * Checks file lookup and reading against a temporary folder that serves as the resource root. The
 * file utilities are a singleton, so the fixture sets the root and empties the search list before
 * each test; with that list empty, plain names are still found in the root. Later tests go through
 * the same lookup to read data, tell files from folders and read from several threads.
 */
#include "platform/cocos/CCFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

using cocos2d::FileUtils;

namespace {

class CCFileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(root.path());
    files->setSearchPaths({});
  }

  // On failure ASSERT_EQ leaves only this helper; the calling test goes on.
  void makeFolder(const std::string& name) { ASSERT_EQ(mkdir(root.file(name).c_str(), 0700), 0); }

  qztest::TempDir root;
  FileUtils* files = nullptr;
};

TEST_F(CCFileUtilsTest, RelativeSearchPathsResolveAgainstTheRootAndAppendingKeepsOrder) {
  files->setSearchPaths({"a", "/abs/b/"});
  files->addSearchPath("ja.lproj");
  files->addSearchPath("first", true);
  // Already in the list, so it is neither added again nor moved.
  files->addSearchPath("a");
  std::vector<std::string> expected = {root.path() + "/first/", root.path() + "/a/", "/abs/b/",
                                       root.path() + "/ja.lproj/"};
  EXPECT_EQ(files->getSearchPaths(), expected);
}

TEST_F(CCFileUtilsTest, LookupTakesTheFirstSearchPathHoldingTheFile) {
  makeFolder("one");
  makeFolder("two");
  qztest::writeFile(root.file("two/x.txt"), "two");
  qztest::writeFile(root.file("top.txt"), "top");
  files->setSearchPaths({"one", "two", root.path()});

  // A name that is not found and an empty name both give an empty string; an absolute path comes
  // back as it is, without a check that it exists.
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"x.txt", root.path() + "/two/x.txt"},
      {"top.txt", root.path() + "/top.txt"},
      {"missing.txt", ""},
      {"", ""},
      {"/etc/hostname-not-looked-up", "/etc/hostname-not-looked-up"},
  };
  for (const Case& c : cases) EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;

  qztest::writeFile(root.file("one/x.txt"), "one");
  files->addSearchPath("three");
  // Before, this name led to two/x.txt; once a path is added the earlier result is no longer used
  // and the folder first in the list wins.
  EXPECT_EQ(files->fullPathForFilename("x.txt"), root.path() + "/one/x.txt");
}

TEST_F(CCFileUtilsTest, AFailedLookupIsNotRemembered) {
  files->setSearchPaths({root.path()});
  EXPECT_EQ(files->fullPathForFilename("later.txt"), "");
  EXPECT_FALSE(files->isFileExist("later.txt"));
  qztest::writeFile(root.file("later.txt"), "now");
  EXPECT_EQ(files->fullPathForFilename("later.txt"), root.file("later.txt"));
  EXPECT_TRUE(files->isFileExist("later.txt"));
}

TEST_F(CCFileUtilsTest, ReadsWholeFilesThroughTheSearchPaths) {
  // The length is given because the text holds a zero byte; 24 also takes in the literal's own
  // closing zero.
  std::string content("key = \"value\";\n\0binary\xff", 24);
  qztest::writeFile(root.file("Localizable.strings"), content);
  qztest::writeFile(root.file("empty.txt"), "");

  cocos2d::Data data = files->getDataFromFile("Localizable.strings");
  ASSERT_FALSE(data.isNull());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), data.getSize()), content);
  EXPECT_EQ(files->getStringFromFile(root.file("Localizable.strings")), content);
  // An empty file gives null data, just like a missing one or a folder.
  EXPECT_TRUE(files->getDataFromFile("empty.txt").isNull());
  EXPECT_TRUE(files->getDataFromFile("missing.txt").isNull());
  EXPECT_TRUE(files->getDataFromFile(root.path()).isNull());
}

TEST_F(CCFileUtilsTest, ExistenceTellsFilesFromFolders) {
  makeFolder("sub");
  qztest::writeFile(root.file("f.pdf"), "%PDF");
  EXPECT_TRUE(files->isFileExist(root.file("f.pdf")));
  EXPECT_TRUE(files->isFileExist("f.pdf"));
  EXPECT_FALSE(files->isFileExist(root.file("sub")));
  EXPECT_TRUE(files->isDirectoryExist("sub"));
  EXPECT_FALSE(files->isFileExist(""));
  EXPECT_EQ(files->getSuitableFOpen("/tmp/ü.jpg"), "/tmp/ü.jpg");
}

TEST_F(CCFileUtilsTest, WorkersReadWhileTheMainThreadAddsSearchPaths) {
  qztest::writeFile(root.file("shared.txt"), "shared");
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    // Workers only count failures; the check is made on the main thread after all of them have
    // been joined.
    workers.emplace_back([&] {
      for (int n = 0; n < 200; ++n) {
        if (files->getStringFromFile("shared.txt") != "shared") ++failures;
      }
    });
  }
  for (int n = 0; n < 200; ++n) files->addSearchPath("folder" + std::to_string(n));
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
