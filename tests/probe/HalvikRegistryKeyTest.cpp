/*
 * Checks the file-backed registry key from outside, through its public calls and through what it
 * leaves on disk. The tests first settle where the hive lies for given environment variables, then
 * write values, open the key again and compare types and bytes. The rest covers deletion, repeated
 * rewriting of the values file, and keys that must be refused. Apart from the path test, each test
 * works in a temporary folder of its own, so no stored values pass from one to another.
 */
#include "probe/HalvikRegistryKey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>
#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

const char kKey[] = "Software\\MARDO\\JX\\OpenGL";

// Takes the characters alone, without a terminating zero, so comparisons with it also show that
// none was stored.
std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A folder that cannot be opened gives an empty list, which fails the caller's comparison. Names
// come in readdir's order, so a caller expecting several would have to sort them.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace

TEST(HalvikRegistryKeyTest, TheCurrentUsersHiveLivesInTheDataFolder) {
  struct Case {
    const char* configHome;  // null: unset
    const char* home;        // null: unset
    const char* expected;
  };
  // A trailing slash is not doubled, and a relative XDG_CONFIG_HOME counts as unset. When neither
  // variable gives an absolute path, the root is empty.
  const Case cases[] = {
      {"/data/config", "/home/u", "/data/config/Mardo/registry/HKEY_CURRENT_USER"},
      {"/data/config/", "/home/u", "/data/config/Mardo/registry/HKEY_CURRENT_USER"},
      {nullptr, "/home/u", "/home/u/.config/Mardo/registry/HKEY_CURRENT_USER"},
      {"relative", "/home/u", "/home/u/.config/Mardo/registry/HKEY_CURRENT_USER"},
      {nullptr, nullptr, ""},
      {"", "relative", ""},
  };
  for (const Case& c : cases) {
    // Both variables are set or removed in every round, so no case sees the values of the one
    // before.
    c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(HalvikRegistryKey::currentUserRoot(), c.expected);
  }
}

TEST(HalvikRegistryKeyTest, CreatesMissingKeysAndKeepsTypesAndExactBytes) {
  qztest::TempDir dir;
  const std::string root = dir.file("HKEY_CURRENT_USER");
  {
    // This key ends with the block, before the second one is opened, so the values compared below
    // come from an object that did not set them.
    HalvikRegistryKey key;
    ASSERT_TRUE(key.create(root, kKey));
    EXPECT_TRUE(key.setDword("Install", 1));
    EXPECT_TRUE(key.setString("Version", "4.6.0"));
    // The name and the data hold line breaks, blanks, a zero byte and 0xff, so storage that took
    // any of these as a separator or an end would lose part of the value.
    EXPECT_TRUE(key.setValue("odd name\n with = and spaces", HALVIK_REG_SZ, {0, 0xff, '\n', ' '}));
    EXPECT_TRUE(key.setString("empty", ""));
  }
  EXPECT_TRUE(qztest::fileExists(root + "/Software/MARDO/JX/OpenGL/" + HalvikRegistryKey::kValuesFileName));

  HalvikRegistryKey reopened;
  ASSERT_TRUE(reopened.create(root, kKey));
  struct Case {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  // A DWORD is stored with its lowest byte first, so 1 reads back as 1, 0, 0, 0.
  const Case cases[] = {
      {"Install", HALVIK_REG_DWORD, {1, 0, 0, 0}},
      {"Version", HALVIK_REG_SZ, bytes("4.6.0")},
      {"odd name\n with = and spaces", HALVIK_REG_SZ, {0, 0xff, '\n', ' '}},
      {"empty", HALVIK_REG_SZ, {}},
  };
  for (const Case& c : cases) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(reopened.queryValue(c.name, type, data)) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
}

TEST(HalvikRegistryKeyTest, DeletesValuesAndAMissingValueIsNoError) {
  qztest::TempDir dir;
  HalvikRegistryKey key;
  ASSERT_TRUE(key.create(dir.path(), kKey));
  ASSERT_TRUE(key.setDword("Install", 1));
  ASSERT_TRUE(key.setString("Version", "undefined"));
  EXPECT_TRUE(key.deleteValue("Install"));
  // The value is already gone here, and deleting it again must still succeed.
  EXPECT_TRUE(key.deleteValue("Install"));
  EXPECT_TRUE(key.deleteValue("never there"));
  // Closing and creating again on the same object shows that the deletion was stored and that the
  // object can be reused.
  key.close();

  ASSERT_TRUE(key.create(dir.path(), kKey));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(key.queryValue("Install", type, data));
  ASSERT_TRUE(key.queryValue("Version", type, data));
  EXPECT_EQ(data, bytes("undefined"));
}

TEST(HalvikRegistryKeyTest, ReplacesTheValuesFileWithoutLeavingTemporaryFiles) {
  qztest::TempDir dir;
  HalvikRegistryKey key;
  ASSERT_TRUE(key.create(dir.path(), "A\\B"));
  // Each call changes the same value, so five rewrites must still leave exactly one file in the
  // folder.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(key.setDword("n", i));
  EXPECT_EQ(folderEntries(dir.path() + "/A/B"), std::vector<std::string>{HalvikRegistryKey::kValuesFileName});
}

TEST(HalvikRegistryKeyTest, RefusesKeysItCannotCreateOrRead) {
  qztest::TempDir dir;
  qztest::writeFile(dir.file("file"), "not a folder");
  mkdir(dir.file("bad").c_str(), 0700);
  qztest::writeFile(dir.file("bad/values.reg"), "1 zz 00\n");
  struct Case {
    std::string root;
    const char* subKey;
  };
  const Case cases[] = {
      {dir.file("file"), "Software"},        // the root's place is taken by a file
      {dir.file("file/below"), "Software"},  // the root's parent is a file
      {"", "Software"},                      // no data folder
      {"relative", "Software"},
      {dir.path(), "A\\\\B"},  // an empty key name
      {dir.path(), "A\\..\\B"},
      {dir.path(), "A/B"},
      {dir.path(), "bad"},  // values that cannot be read are not thrown away
  };
  for (const Case& c : cases) {
    HalvikRegistryKey key;
    EXPECT_FALSE(key.create(c.root, c.subKey)) << c.root << " " << c.subKey;
    EXPECT_FALSE(key.isOpen());
    // A refused key must also refuse writes; otherwise a caller that ignored the failure could
    // believe its value was stored.
    EXPECT_FALSE(key.setDword("Install", 1));
  }
  // Neither the refused create nor the failed write may have replaced the unreadable file.
  EXPECT_EQ(qztest::readFile(dir.file("bad/values.reg")), "1 zz 00\n");
}
