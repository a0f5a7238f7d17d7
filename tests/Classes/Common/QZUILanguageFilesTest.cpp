// Checks the thirteen language files as the build tree holds them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/Common/QZUILocalizableStrings.h"
#include "Classes/Common/QZUILocalizer.h"
#include "client/QZStringUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client_ui::QZUILocalizableStrings;

const char* const kFolders[] = {"en.lproj", "zh-Hans.lproj", "zh-Hant.lproj", "fr.lproj", "it.lproj",
                                "de.lproj", "es.lproj",      "nl.lproj",      "ru.lproj", "ja.lproj",
                                "pt.lproj", "sv.lproj",      "pl.lproj"};

// Texts used as a format with one "%s".
const std::set<std::string> kFormatKeys = {"STR_APPS_ERR_FILE_SELECT", "STR_APPS_ERR_FILE_FORMAT",
                                           "STR_APPS_ERR_FILE_SIZE"};

// Dialog messages, the only texts with room for a second line.
const std::set<std::string> kMultiLineKeys = {"STR_APPS_WARN_LAG_DETAIL",        "STR_APPS_UPDATE_DETAILS",
                                              "STR_APPS_WARN_VERSION",           "STR_APPS_ERR_FILE_LOAD",
                                              "STR_APPS_ERR_FILE_SELECT",        "STR_APPS_ERR_FILE_FORMAT",
                                              "STR_APPS_ERR_FILE_SEND",          "STR_APPS_ERR_FILE_SIZE",
                                              "STR_APPS_ERR_UPLOAD_NOT_CONNECT", "STR_APPS_UPLOAD_COMFIRMATION"};

// One line of a file after parse has trimmed it and expanded its escapes. Entries sit in a vector
// in file order, so repeats survive that a Table, which keeps one text per key, would drop.
struct Entry {
  std::string key;
  std::string text;
};

std::string languageFilePath(const std::string& folder) {
  return std::string(QZ_BINARY_DIR) + "/Resources/" + folder + "/Localizable.strings";
}

// Every line on its own, so that a repeated key shows up.
std::vector<Entry> readEntries(const std::string& content) {
  // Each line gets a fresh table, because parse keeps the first text of a key and would silently
  // drop a repeat within a shared one. A line that yields no entry, such as one without an equals
  // sign, fails the size check, but reading goes on so that one run reports all such lines.
  std::vector<Entry> entries;
  for (const std::string& line : qz::splitLines(content)) {
    QZUILocalizableStrings::Table table;
    QZUILocalizableStrings::parse(line, table);
    EXPECT_EQ(table.size(), 1u) << "line: " << line;
    for (const auto& entry : table) entries.push_back({entry.first, entry.second});
  }
  return entries;
}

// Rebuilds the line a file must contain for this entry, undoing the escape expansion of parse.
// What parse trimmed stays lost, and that is what exposes it: "K" = "V;"; is read as V and comes
// back as "K" = "V";, which the file does not hold.
std::string writtenForm(const Entry& entry) {
  std::string escaped;
  for (char c : entry.text) {
    if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return "\"" + entry.key + "\" = \"" + escaped + "\";";
}

// Decodes UTF-8; false for a malformed or overlong sequence.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& codePoints) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length. Zero marks a byte that cannot start
    // a sequence, such as a continuation byte.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // The range check has to come before the loop below, which reads up to length - 1 bytes past
    // the lead.
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For E6 8E A5 it leaves 6, and the two continuation bytes extend that to 0x18E and
    // then 0x63A5.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0 in two
    // bytes, is below 0x80 and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF) return false;
    codePoints.push_back(codePoint);
    i += length;
  }
  return true;
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

// Width of the widest line in columns, a CJK character taking two.
size_t displayWidth(const std::string& text) {
  size_t widest = 0;
  for (const std::string& line : qz::splitLines(text)) {
    std::vector<char32_t> codePoints;
    // The result is ignored: malformed text is measured up to the bad byte, and
    // WritesEveryTextAsItIsShown reports it.
    decodeUtf8(line, codePoints);
    size_t width = 0;
    for (char32_t c : codePoints) width += isWide(c) ? 2 : 1;
    widest = std::max(widest, width);
  }
  return widest;
}

size_t countOf(const std::string& text, const std::string& piece) {
  size_t count = 0;
  // Advancing by one character rather than by the length of the piece also counts overlapping
  // matches.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

QZUILocalizableStrings::Table englishTable() {
  QZUILocalizableStrings::Table table;
  QZUILocalizableStrings::parse(qztest::readFile(languageFilePath("en.lproj")), table);
  return table;
}

// The set merges ids that share a key, so it can be compared directly with the keys seen in a
// file.
std::set<std::string> textIdKeys() {
  std::set<std::string> keys;
  for (const auto& entry : qz_client_ui::QZUILocalizer::getTextIdTable()) keys.insert(entry.second);
  return keys;
}

class LanguageFileTest : public testing::TestWithParam<const char*> {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use entries_.front()
  // without checking for an empty list.
  void SetUp() override {
    content_ = qztest::readFile(languageFilePath(GetParam()));
    ASSERT_FALSE(content_.empty()) << languageFilePath(GetParam());
    entries_ = readEntries(content_);
    ASSERT_FALSE(entries_.empty());
  }

  std::string content_;
  std::vector<Entry> entries_;
};

TEST_P(LanguageFileTest, IsUtf8WithoutByteOrderMark) {
  std::vector<char32_t> codePoints;
  EXPECT_TRUE(decodeUtf8(content_, codePoints));
  EXPECT_NE(content_.rfind("\xEF\xBB\xBF", 0), 0u);
  // A NUL byte passes as valid UTF-8, so it needs its own check.
  EXPECT_EQ(content_.find('\0'), std::string::npos);
  EXPECT_EQ(content_.find('\r'), std::string::npos);
  QZUILocalizableStrings::Table table;
  QZUILocalizableStrings::parse(content_, table);
  EXPECT_EQ(table.count(entries_.front().key), 1u);
  // A byte-order mark would stay glued to the first key, which would then match no id.
  EXPECT_EQ(textIdKeys().count(entries_.front().key), 1u) << "first key: " << entries_.front().key;
}

TEST_P(LanguageFileTest, HoldsEveryKeyOfTheTextIdTableOnce) {
  const std::set<std::string> expected = textIdKeys();
  std::set<std::string> seen;
  for (const Entry& entry : entries_) {
    EXPECT_TRUE(seen.insert(entry.key).second) << "repeated key: " << entry.key;
    EXPECT_EQ(expected.count(entry.key), 1u) << "unknown key: " << entry.key;
  }
  // The loop catches repeated and unknown keys; this comparison adds the missing ones.
  EXPECT_EQ(seen, expected);
}

TEST_P(LanguageFileTest, WritesEveryTextAsItIsShown) {
  for (const Entry& entry : entries_) {
    std::vector<char32_t> codePoints;
    EXPECT_TRUE(decodeUtf8(entry.text, codePoints)) << entry.key;
    // The newline is part of the search, so the last entry must end with one too, and nothing may
    // follow the semicolon.
    EXPECT_NE(content_.find(writtenForm(entry) + "\n"), std::string::npos) << "trimmed or rewritten: " << entry.key;
    // An empty text is accepted only together with an empty key.
    EXPECT_EQ(entry.text.empty(), entry.key.empty()) << entry.key;
  }
}

TEST_P(LanguageFileTest, HoldsPercentOnlyInTheFormats) {
  for (const Entry& entry : entries_) {
    const bool isFormat = kFormatKeys.count(entry.key) == 1;
    EXPECT_EQ(countOf(entry.text, "%"), isFormat ? 1u : 0u) << entry.key;
    // Both counts are needed: "%d" would pass the first and fail here, while "%s %" would pass
    // here and fail the first.
    EXPECT_EQ(countOf(entry.text, "%s"), isFormat ? 1u : 0u) << entry.key;
  }
}

TEST_P(LanguageFileTest, BreaksLinesOnlyInDialogMessages) {
  for (const Entry& entry : entries_) {
    if (kMultiLineKeys.count(entry.key) == 0) {
      EXPECT_EQ(entry.text.find('\n'), std::string::npos) << entry.key;
    }
    // Raw CR bytes are caught in the whole content; this finds a CR that parse made from a written
    // \r.
    EXPECT_EQ(entry.text.find('\r'), std::string::npos) << entry.key;
  }
}

// Labels shrink their font until the text fits: a text much wider than the English one
// would come out unreadably small.
TEST_P(LanguageFileTest, StaysCloseToTheEnglishWidth) {
  const QZUILocalizableStrings::Table english = englishTable();
  for (const Entry& entry : entries_) {
    const auto found = english.find(entry.key);
    // A key missing from the English file is reported by the key test for that folder.
    if (found == english.end()) continue;
    const size_t englishWidth = displayWidth(found->second);
    // Short texts get ten extra columns, long ones half as much again, and the two rules meet at
    // 20. An English width of 6 allows 16 columns, or eight CJK characters; a width of 40 allows
    // 60.
    const size_t limit = std::max(englishWidth * 3 / 2, englishWidth + 10);
    EXPECT_LE(displayWidth(entry.text), limit) << entry.key << ": " << entry.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, LanguageFileTest, testing::ValuesIn(kFolders),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           // GoogleTest does not accept dashes or dots in test names, so
                           // zh-Hans.lproj becomes zhHans. The dot ends the loop, so every folder
                           // in kFolders must have one.
                           for (const char* p = info.param; *p != '.'; ++p) {
                             if (*p != '-') name += *p;
                           }
                           return name;
                         });

}  // namespace
