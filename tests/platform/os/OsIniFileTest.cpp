/*
 * Tests the INI file class by parsing text, changing keys with set and comparing the whole
 * resulting text, so that any change to an untouched line shows. Lookups and edits work on strings
 * in memory, while the saving tests use a temporary folder and check the bytes on disk. One test
 * kills a child process in the middle of a save to show that the old file survives. The last test
 * covers the helpers that create folders and empty files.
 */
#include "platform/os/OsIniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Holds the awkward cases together: one key in two sections, a name in lower case with blanks
// around it and its value, a commented key, a line without an equals sign, an empty value, a blank
// line before a section, and a last line without a line end. The expected texts below repeat it
// byte for byte, so a change here must be made there too.
const char* const kSample =
    "; written by hand\r\n"
    "[Other]\r\n"
    "QZ_SERVER_ADDRESS=not this one\r\n"
    "[QZConfig]\r\n"
    "  qz_server_address =  10.0.0.1  \r\n"
    ";QZ_DEVICE_ID=commented\r\n"
    "strange line without equals\r\n"
    "QZ_EMPTY=\r\n"
    "\r\n"
    "[Tail]\r\n"
    "a=b";

}  // namespace

// An empty value and a missing key are different results: QZ_EMPTY gives "", a commented key gives
// nullopt. Asking QZConfig for "a" shows that a lookup stops at the next section header.
TEST(OsIniFileTest, ReadsKeysCaseInsensitivelyAndTrimmed) {
  const qzos::IniFile file = qzos::IniFile::parse(kSample);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"QZConfig", "QZ_SERVER_ADDRESS", "10.0.0.1"},
      {"qzconfig", "Qz_Server_Address", "10.0.0.1"},
      {"Other", "QZ_SERVER_ADDRESS", "not this one"},
      {"QZConfig", "QZ_DEVICE_ID", std::nullopt},
      {"QZConfig", "strange line without equals", std::nullopt},
      {"QZConfig", "QZ_EMPTY", ""},
      {"QZConfig", "a", std::nullopt},
      {"Tail", "a", "b"},
      {"Missing", "a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(file.get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

// A replaced line takes the caller's spelling of the key and loses its padding, but keeps its
// "\r\n". An added line ends in "\n" even in this "\r\n" file, and goes before the blank line that
// precedes [Tail]. Where the last line has no end, as "a=b", it gets a "\n" first so that the new
// text does not join it.
TEST(OsIniFileTest, SettingAKeyKeepsEveryOtherLineByteForByte) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  } cases[] = {
      {"replace in place", "QZCONFIG", "QZ_SERVER_ADDRESS", "10.0.0.2",
       "; written by hand\r\n[Other]\r\nQZ_SERVER_ADDRESS=not this one\r\n[QZConfig]\r\nQZ_SERVER_ADDRESS=10.0.0.2\r\n"
       ";QZ_DEVICE_ID=commented\r\nstrange line without equals\r\nQZ_EMPTY=\r\n\r\n[Tail]\r\na=b"},
      {"append to the section", "QZConfig", "QZ_DEVICE_ID", "X",
       "; written by hand\r\n[Other]\r\nQZ_SERVER_ADDRESS=not this one\r\n[QZConfig]\r\n  qz_server_address =  "
       "10.0.0.1  "
       "\r\n;QZ_DEVICE_ID=commented\r\nstrange line without equals\r\nQZ_EMPTY=\r\nQZ_DEVICE_ID=X\n\r\n[Tail]\r\na=b"},
      {"append to the last section without line end", "Tail", "c", "d",
       "; written by hand\r\n[Other]\r\nQZ_SERVER_ADDRESS=not this one\r\n[QZConfig]\r\n  qz_server_address =  "
       "10.0.0.1  "
       "\r\n;QZ_DEVICE_ID=commented\r\nstrange line without equals\r\nQZ_EMPTY=\r\n\r\n[Tail]\r\na=b\nc=d\n"},
      {"new section at the end", "New", "k", "v",
       "; written by hand\r\n[Other]\r\nQZ_SERVER_ADDRESS=not this one\r\n[QZConfig]\r\n  qz_server_address =  "
       "10.0.0.1  "
       "\r\n;QZ_DEVICE_ID=commented\r\nstrange line without equals\r\nQZ_EMPTY=\r\n\r\n[Tail]\r\na=b\n[New]\nk=v\n"},
  };
  for (const Case& c : cases) {
    // Parsed afresh for each case, since set changes the object.
    qzos::IniFile file = qzos::IniFile::parse(kSample);
    file.set(c.section, c.key, c.value);
    EXPECT_EQ(file.text(), c.expected) << c.name;
  }
}

// Runs of blank and comment lines are held whole; a key added to a section goes after its last
// line that is not blank, wherever in such a run that is.
TEST(OsIniFileTest, KeysAddedAroundRunsOfOtherLinesLandWhereTheyBelong) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, const char*>> keys;  // set in section "S", in order
    std::string expected;
  } cases[] = {
      {"after a comment, before blank lines",
       "[S]\na=1\n; c\n\n\n[T]\n",
       {{"b", "2"}},
       "[S]\na=1\n; c\nb=2\n\n\n[T]\n"},
      {"after a last comment without line end", "[S]\n\n; c", {{"k", "v"}}, "[S]\n\n; c\nk=v\n"},
      {"before a last blank line without line end", "[S]\n; c\n  ", {{"k", "v"}}, "[S]\n; c\nk=v\n  "},
      {"into a section of blank lines only", "[S]\n\n\n", {{"k", "v"}, {"l", "w"}}, "[S]\nk=v\nl=w\n\n\n"},
      {"the same key twice", "[S]\r\nk=1\r\n\r\n", {{"k", "2"}, {"K", "3"}}, "[S]\r\nK=3\r\n\r\n"},
      {"a new section after a comment without line end", "; c", {{"k", "v"}}, "; c\n[S]\nk=v\n"},
  };
  for (const Case& c : cases) {
    qzos::IniFile file = qzos::IniFile::parse(c.text);
    // Order matters: in "[S]\n\n\n", k goes right below the header and is then the last line that
    // is not blank, so l follows it. Setting k and then K rewrites one line, which ends up as K=3.
    for (const auto& [key, value] : c.keys) file.set("S", key, value);
    EXPECT_EQ(file.text(), c.expected) << c.name;
    // The section is asked for as "s" though it was set as "S", so this also checks that section
    // names ignore case after an edit.
    for (const auto& [key, value] : c.keys) EXPECT_TRUE(file.get("s", key)) << c.name << ": " << key;
  }
}

// The first set creates the section and the second must find it again. B before A shows that keys
// stay in the order they were set and are not sorted.
TEST(OsIniFileTest, EmptyFileGetsTheSectionAndKeysInOrder) {
  qzos::IniFile file = qzos::IniFile::parse("");
  file.set("QZConfig", "B", "2");
  file.set("QZConfig", "A", "1");
  EXPECT_EQ(file.text(), "[QZConfig]\nB=2\nA=1\n");
}

// Compares the raw bytes as well as a second read, so an error that writing and parsing have in
// common cannot hide.
TEST(OsIniFileTest, SaveReplacesTheFileAndReadsBack) {
  qztest::TempDir folder;
  const std::string path = folder.file("settings.ini");
  qztest::writeFile(path, "[S]\nold=1\n");
  qzos::IniFile file = qzos::IniFile::read(path).value();
  file.set("S", "new", "2");
  ASSERT_TRUE(file.save(path));
  EXPECT_EQ(qztest::readFile(path), "[S]\nold=1\nnew=2\n");
  EXPECT_EQ(qzos::IniFile::read(path)->get("S", "new"), "2");
}

// A missing file has to be distinguishable from an empty one, which parses to a usable object.
TEST(OsIniFileTest, MissingFileReadsAsNothing) {
  qztest::TempDir folder;
  EXPECT_FALSE(qzos::IniFile::read(folder.file("none.ini")));
}

// save does not create the parent folder; the second check makes sure the failed attempt left no
// folder behind.
TEST(OsIniFileTest, SaveIntoAMissingFolderFailsAndLeavesNothing) {
  qztest::TempDir folder;
  qzos::IniFile file = qzos::IniFile::parse("[S]\nk=v\n");
  EXPECT_FALSE(file.save(folder.file("missing/settings.ini")));
  EXPECT_FALSE(qztest::fileExists(folder.file("missing")));
}

// A writer killed while it writes (the file size limit stops it in the middle of the
// temporary file) leaves the old file whole.
TEST(OsIniFileTest, CrashDuringSaveLeavesTheOldFileWhole) {
  qztest::TempDir folder;
  const std::string path = folder.file("settings.ini");
  const std::string original = "[S]\nk=old\n";
  qztest::writeFile(path, original);
  // The limit and the signal it raises hit a whole process, so the save runs in a child and the
  // test itself survives.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 64 bytes are more than the 10 of the old file but far fewer than the 4103 of the new text,
    // so the save must cross the limit. Writing beyond it raises SIGXFSZ, whose default action
    // ends the child.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    qzos::IniFile file = qzos::IniFile::read(path).value();
    file.set("S", "k", std::string(4096, 'x'));
    file.save(path);
    // Reached only if save returns. _exit leaves without running the destructors and exit handlers
    // the child copied from the test process.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves that the child died while writing; had it ended normally, the unchanged file would say
  // nothing about a crash.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(qztest::readFile(path), original);
}

// Making a folder that exists already succeeds, so callers need not check first. Neither helper
// creates missing parents: "a" does not exist, so both "a/b" and "a/x.ini" fail.
TEST(OsIniFileTest, TouchAndMakeFolder) {
  qztest::TempDir folder;
  EXPECT_TRUE(qzos::makeFolder(folder.file("conf")));
  EXPECT_TRUE(qzos::makeFolder(folder.file("conf")));
  EXPECT_FALSE(qzos::makeFolder(folder.file("a/b")));
  EXPECT_TRUE(qzos::touchFile(folder.file("conf/x.ini")));
  EXPECT_EQ(qztest::readFile(folder.file("conf/x.ini")), "");
  EXPECT_FALSE(qzos::touchFile(folder.file("a/x.ini")));
}
