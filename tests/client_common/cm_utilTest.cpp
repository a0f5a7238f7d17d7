/*
 * Checks the small helpers for Base64, log file tags, bounded text copies and big-endian numbers,
 * mainly at their edges: null and empty input, text that just fits, and bytes above 0x7f.
 */
#include "client_common/cm_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(cm_utilTest, Base64MatchesTheRfc4648Vectors) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // The last row ends in byte 0xff, which is left alone in its group and becomes "/w==". It would
  // come out differently if the text were read as signed characters.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"user:p\xff", "dXNlcjpw/w=="},
  };
  for (const Case& c : cases) {
    char* encoded = cm_util_encodeBase64(c.text);
    ASSERT_NE(encoded, nullptr) << c.text;
    EXPECT_STREQ(encoded, c.encoded) << c.text;
    // The encoded text belongs to the caller and is released with qzpi_free.
    qzpi_free(encoded);
  }
  EXPECT_EQ(cm_util_encodeBase64(nullptr), nullptr);
}

TEST(cm_utilTest, FileTagStartsAtTheFirstModulePrefix) {
  struct Case {
    const char* path;
    const char* tag;
  };
  // The prefix is matched without regard to case, so CM_old already starts the tag in the second
  // row. A path without the prefix comes back whole.
  const Case cases[] = {
      {"/src/client_common/cm_env.cpp", "cm_env.cpp"},
      {"/src/CM_old/cm_env.cpp", "CM_old/cm_env.cpp"},
      {"/src/engine/main.cpp", "/src/engine/main.cpp"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(cm_util_fileTag(c.path), c.tag) << c.path;
  EXPECT_STREQ(cm_util_fileTag(nullptr), "");
}

TEST(cm_utilTest, CopyTextCutsToTheCapacityAndTerminates) {
  struct Case {
    const char* source;
    size_t capacity;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"ab", 4, "ab"}, {nullptr, 4, ""}, {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    // One byte more than the capacity is allocated and filled with a mark, so a write past the end
    // shows up. With capacity 4, "abcdef" leaves three letters and the terminator.
    std::vector<char> buffer(c.capacity + 1, '#');
    cm_util_copyText(buffer.data(), c.capacity, c.source);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the capacity";
  }
}

TEST(cm_utilTest, BigEndianPackingRoundTripsAtEveryWidth) {
  uint8_t bytes[8] = {};
  cm_util_putU16(bytes, 0x0102);
  // The bytes are checked one by one, because a round trip alone would also succeed if both
  // directions used the wrong order.
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(cm_util_getU16(bytes), 0x0102);
  cm_util_putU32(bytes, 0xA1B2C3D4);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(cm_util_getU32(bytes), 0xA1B2C3D4u);
  cm_util_putU64(bytes, 0x0102030405060708ULL);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(cm_util_getU64(bytes), 0x0102030405060708ULL);
}
