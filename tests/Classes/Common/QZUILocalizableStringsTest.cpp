/*
 * Pins down how QZUILocalizableStrings::parse turns lines of text into table entries, including
 * its less obvious results. A list of small inputs drives one parameterized test, which checks the
 * size of the table and looks up a single key. Two plain tests cover what that lookup cannot:
 * input that yields no entry, and a table that already holds some.
 */
#include "Classes/Common/QZUILocalizableStrings.h"

#include <gtest/gtest.h>

namespace {

using qz_client_ui::QZUILocalizableStrings;

// The key is the one expected after trimming, and entries is the size of the whole table. An input
// with two lines therefore takes two rows to check both texts.
struct ParseCase {
  const char* name;
  std::string input;
  std::string key;
  std::string expected;
  size_t entries;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. It shows the case name instead of a dump of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The character before the equals sign is not part of the key. Usually that is a blank or a quote,
// but K="V" ends up with an empty key. A raw CR is dropped, while one written as \r stays in the
// text.
const ParseCase kParseCases[] = {
    {"plain entry", "\"STR_BTN_CM_001\" = \"OK\";\n", "STR_BTN_CM_001", "OK", 1},
    {"no blanks around equals", "\"K\"=\"V\";", "K", "V", 1},
    {"unquoted key loses its last letter", "K=\"V\"", "", "V", 1},
    {"unquoted key with blank keeps it", "Key = V", "Key", "V", 1},
    {"CRLF read like LF, first line", "\"K\" = \"V\";\r\n\"L\" = \"W\";\r\n", "K", "V", 2},
    {"CRLF read like LF, second line", "\"K\" = \"V\";\r\n\"L\" = \"W\";\r\n", "L", "W", 2},
    {"CR inside a line is dropped", "\"K\" = \"a\rb\";", "K", "ab", 1},
    {"line without equals skipped", "\"K\" \"V\";\n\"L\" = \"W\";", "L", "W", 1},
    {"equals in first place keeps the whole line as key", "=\"V\";", "=\"V\";", "V", 1},
    {"split at the first equals", "\"K\" = \"a=b\";", "K", "a=b", 1},
    {"backslash n expanded", "\"K\" = \"two\\nlines\";", "K", "two\nlines", 1},
    {"backslash r expanded", "\"K\" = \"a\\rb\";", "K", "a\rb", 1},
    {"backslash r n gives CR LF", "\"K\" = \"a\\r\\nb\";", "K", "a\r\nb", 1},
    {"other backslash sequences kept", "\"K\" = \"C:\\temp\\x\\\"\";", "K", "C:\\temp\\x\\", 1},
    {"doubled backslash before n still expands", "\"K\" = \"a\\\\nb\";", "K", "a\\\nb", 1},
    {"key gets no escape expansion", "\"A\\nB\" = \"V\";", "A\\nB", "V", 1},
    {"blanks and quotes trimmed", "  \"\"K\"\"  =   \"\"V\"\";;  ", "K", "V", 1},
    {"trailing semicolon inside quotes trimmed", "\"K\" = \"V;\";", "K", "V", 1},
    {"leading semicolon kept", "\"K\" = \";V\";", "K", ";V", 1},
    {"inner blanks and quotes kept", "\"K\" = \"say \"hi\" now\";", "K", "say \"hi\" now", 1},
    {"empty key and empty text", "\"\" = \"\";", "", "", 1},
    {"first occurrence wins", "\"K\" = \"first\";\n\"K\" = \"second\";\n", "K", "first", 1},
    {"last line without newline", "\"K\" = \"V\";\n\"L\" = \"W\"", "L", "W", 2},
    {"UTF-8 text kept byte for byte", "\"K\" = \"\xE6\x8E\xA5\xE7\xB6\x9A\";", "K", "\xE6\x8E\xA5\xE7\xB6\x9A", 1},
    {"byte-order mark stays in the first key", "\xEF\xBB\xBF\"K\" = \"V\";", "\xEF\xBB\xBF\"K", "V", 1},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTheEntry) {
  const ParseCase& c = GetParam();
  QZUILocalizableStrings::Table table;
  QZUILocalizableStrings::parse(c.input, table);
  // Catches entries made from lines that should be skipped, which the lookup alone would miss.
  EXPECT_EQ(table.size(), c.entries);
  const auto found = table.find(c.key);
  // Must be fatal, since the next line dereferences the iterator.
  ASSERT_NE(found, table.end()) << "no entry for the key";
  EXPECT_EQ(found->second, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, ParseTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             // Only letters and digits are kept, so case names must still differ
                             // without blanks and punctuation. The cast is needed because isalnum
                             // is undefined for negative char values.
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(ParseTest, TextWithoutEntriesLeavesTheTableEmpty) {
  const std::string inputs[] = {"", "\n\n", "no entry here\r\n", "\"K\" \"V\";"};
  for (const std::string& input : inputs) {
    QZUILocalizableStrings::Table table;
    QZUILocalizableStrings::parse(input, table);
    EXPECT_TRUE(table.empty()) << input;
  }
}

// The table is added to, not cleared, and existing texts win. When several inputs are parsed into
// one table, the earlier one takes precedence.
TEST(ParseTest, KeepsEntriesAlreadyInTheTable) {
  QZUILocalizableStrings::Table table{{"K", "old"}};
  QZUILocalizableStrings::parse("\"K\" = \"new\";\n\"L\" = \"W\";", table);
  EXPECT_EQ(table.at("K"), "old");
  EXPECT_EQ(table.at("L"), "W");
}

}  // namespace
