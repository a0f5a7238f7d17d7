/*
 * Checks the text helpers: bounded formatting, line splitting, trimming and conversion to UTF-8.
 * Apart from the formatting test, each compares results with literal expectations.
 */
#include "client/QZStringUtil.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(QZStringUtilTest, FormatStringCutsWithoutOverflow) {
  char buffer[8];
  std::memset(buffer, '#', sizeof(buffer));
  // Size 6 leaves room for five characters and the ending zero, so "abc-12345" becomes "abc-1".
  // The result is the length written, 5, not the 9 that snprintf would give.
  EXPECT_EQ(qz::formatString(buffer, 6, "%s-%d", "abc", 12345), 5);
  EXPECT_STREQ(buffer, "abc-1");
  // Index 6 is the first byte past the given size and must keep its filler.
  EXPECT_EQ(buffer[6], '#');

  EXPECT_EQ(qz::formatString(buffer, sizeof(buffer), "%d", 42), 2);
  EXPECT_STREQ(buffer, "42");
  EXPECT_EQ(qz::formatString(buffer, 1, "%s", "abc"), 0);
  EXPECT_STREQ(buffer, "");
  // With size 0 there is no room even for the ending zero, so the result is 0, as it is for a null
  // buffer.
  EXPECT_EQ(qz::formatString(buffer, 0, "%s", "abc"), 0);
  EXPECT_EQ(qz::formatString(nullptr, 10, "%s", "abc"), 0);
}

TEST(QZStringUtilTest, SplitLinesDropsEmptyPieces) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Only "\n" separates lines, so a carriage return stays at the end of its piece.
  const Case cases[] = {
      {"a\n\nb\n", {"a", "b"}}, {"", {}}, {"a\nb", {"a", "b"}}, {"\n\n", {}}, {"a\r\nb\r\n", {"a\r", "b\r"}},
      {"single", {"single"}},
  };
  for (const Case& c : cases) EXPECT_EQ(qz::splitLines(c.text), c.lines) << c.text;
}

TEST(QZStringUtilTest, TrimTextCutsOnlyTheGivenCharactersAtBothEnds) {
  struct Case {
    const char* text;
    const char* characters;
    const char* trimmed;
  };
  // "\r\nhost\r\n" stays whole because its end characters are not in the given set, and an empty
  // set cuts nothing.
  const Case cases[] = {
      {"  a b\t", " \t", "a b"}, {"\t \t", " \t", ""}, {"", " ", ""}, {"\r\nhost\r\n", " \t", "\r\nhost\r\n"},
      {"xxaxx", "x", "a"},       {"abc", "", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(qz::trimText(c.text, c.characters), c.trimmed) << c.text;
}

TEST(QZStringUtilTest, AnsiTextIsAlreadyUtf8) {
  EXPECT_EQ(qz::convertAnsiToUtf8("ファイル.pdf"), "ファイル.pdf");
  EXPECT_EQ(qz::convertAnsiToUtf8(""), "");
}
