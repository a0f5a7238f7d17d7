/*
 * Checks how the configuration folder is derived from two environment variables and what comes
 * back when neither is usable or the path is too long.
 */
#include "client/QZAppDataPath.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(QZAppDataPathTest, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* configHome;  // null: unset
    const char* home;        // null: unset
    const char* expected;
  };
  // Empty and relative values count as unset, and a trailing slash is dropped before "/.config" is
  // added, so a HOME of "/" gives "/.config" and not "//.config".
  const Case cases[] = {
      {"/data/config", "/home/u", "/data/config"},
      {"/data/config/", "/home/u", "/data/config"},
      {nullptr, "/home/u", "/home/u/.config"},
      {"", "/home/u/", "/home/u/.config"},
      {"relative/config", "/home/u", "/home/u/.config"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "relative", ""},
      {nullptr, "/", "/.config"},
  };
  for (const Case& c : cases) {
    c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(qz::getAppDataPath(), c.expected)
        << (c.configHome ? c.configHome : "-") << " " << (c.home ? c.home : "-");
  }
}

TEST(QZAppDataPathTest, APathThatDoesNotFitIsAFailureNotACutPath) {
  // The slash and QZ_MAX_PATH - 2 letters make QZ_MAX_PATH - 1 characters, the longest path
  // accepted here; one more letter gives the empty string.
  const std::string fits = "/" + std::string(qz::QZ_MAX_PATH - 2, 'a');
  setenv("XDG_CONFIG_HOME", fits.c_str(), 1);
  EXPECT_EQ(qz::getAppDataPath(), fits);

  const std::string tooLong = fits + "b";
  setenv("XDG_CONFIG_HOME", tooLong.c_str(), 1);
  EXPECT_EQ(qz::getAppDataPath(), "");
}
