/*
 * Points the process at a private temporary directory, lets FCTempFolder make and remove its
 * folder there, and lists what is left. FCTempFolder is used through static functions, so its
 * state is not tied to a fixture object, and each test runs removeAll before it ends.
 */
#include "filecomm/FCTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Every test's folders go under a TMPDIR of its own, so what is left there is what the run left.
class FCTempFolderTest : public ::testing::Test {
 protected:
  // Must run before path() is called, since the folder is made under the TMPDIR in force.
  void SetUp() override { setenv("TMPDIR", tmp_.path().c_str(), 1); }

  std::vector<std::string> entriesInTmp() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp_.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  qztest::TempDir tmp_;
};

bool makeFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs("x", file);
  std::fclose(file);
  return true;
}

TEST_F(FCTempFolderTest, RemoveAllMakesNoFolderWhenTheRunMadeNone) {
  EXPECT_TRUE(FCTempFolder::removeAll());
  EXPECT_TRUE(entriesInTmp().empty());
}

TEST_F(FCTempFolderTest, RemoveAllTakesTheFolderWithTheFilesInIt) {
  const std::string folder = FCTempFolder::path();
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(entriesInTmp().size(), 1u);
  // The names are appended as they are, so path() must end in a separator; otherwise the files
  // would land beside the folder and be left behind.
  for (const char* name : {"1.jpg", "2.jpg", "a.pdf", ".hidden"}) ASSERT_TRUE(makeFile(folder + name));
  EXPECT_TRUE(FCTempFolder::removeAll());
  EXPECT_TRUE(entriesInTmp().empty());
  EXPECT_FALSE(makeFile(folder + "late.jpg")) << "nothing can be made in the removed folder";
}

TEST_F(FCTempFolderTest, RemoveAllWinsAgainstAThreadStillMakingFiles) {
  const std::string folder = FCTempFolder::path();
  ASSERT_FALSE(folder.empty());
  std::atomic<bool> working{true};
  std::atomic<int> made{0};
  std::thread worker([&] {
    for (int i = 0; working; ++i) {
      if (makeFile(folder + std::to_string(i) + ".jpg")) ++made;
    }
  });
  // Waits until the worker is plainly busy, so the removal meets a thread that is making files.
  ASSERT_TRUE(qztest::waitUntil([&] { return made > 100; }));
  const bool removed = FCTempFolder::removeAll();
  working = false;
  // Joined before the listing, so a file the worker made late would be seen there.
  worker.join();
  EXPECT_TRUE(removed);
  EXPECT_TRUE(entriesInTmp().empty());
}

}  // namespace
