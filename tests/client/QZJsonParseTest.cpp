/*
 * Checks the JSON parser by its return value and by the state of the document it fills. A table
 * covers the depth limit, text after the value and embedded zero bytes. Two further tests read
 * parsed values back and feed nesting far beyond the limit.
 */
#include "client/QZJsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// nested(3, '[', ']') gives "[[[]]]".
std::string nested(size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

struct ParseCase {
  std::string text;
  qz::QZJsonEnd end;
  bool parsed;
};

}  // namespace

TEST(QZJsonParseTest, AcceptsOneValueWithinTheDepthLimit) {
  // An object counts as a level too, so one around kJsonDepthLimit arrays is one level too deep.
  // The texts with a zero byte are built with an explicit length, because a plain literal would
  // end at that byte.
  const ParseCase cases[] = {
      {"{\"header\":{\"command\":\"page\"},\"body\":{\"n\":[1,2,{\"x\":null}]}}", qz::QZJsonEnd::kWholeText, true},
      {" null \r\n", qz::QZJsonEnd::kWholeText, true},
      {nested(qz::kJsonDepthLimit, '[', ']'), qz::QZJsonEnd::kWholeText, true},
      {nested(qz::kJsonDepthLimit + 1, '[', ']'), qz::QZJsonEnd::kWholeText, false},
      {"{\"a\":" + nested(qz::kJsonDepthLimit, '[', ']') + "}", qz::QZJsonEnd::kWholeText, false},
      {"{} trailing", qz::QZJsonEnd::kWholeText, false},
      {"{} trailing", qz::QZJsonEnd::kFirstValue, true},
      {"{\"a\":1", qz::QZJsonEnd::kFirstValue, false},
      {"", qz::QZJsonEnd::kWholeText, false},
      {std::string("{}\0x", 4), qz::QZJsonEnd::kWholeText, false},
      {std::string("{}\0x", 4), qz::QZJsonEnd::kFirstValue, true},
      {std::string("[\"a\0\"]", 6), qz::QZJsonEnd::kFirstValue, false},
  };
  for (const ParseCase& c : cases) {
    // Cut to 80 characters, since the depth cases can be long.
    SCOPED_TRACE(c.text.substr(0, 80));
    rapidjson::Document document;
    // Starts as an object, so that IsNull after a refused text shows that the parse itself cleared
    // the document.
    document.SetObject();
    EXPECT_EQ(qz::parseJson(c.text.data(), c.text.size(), &document, c.end), c.parsed);
    if (!c.parsed) {
      EXPECT_TRUE(document.IsNull());
    }
  }
}

TEST(QZJsonParseTest, KeepsTheParsedValues) {
  const std::string text = "{\"id\":\"s1\",\"list\":[3,-4,5.5,true],\"inner\":{\"k\":\"v\"}}";
  rapidjson::Document document;
  ASSERT_TRUE(qz::parseJson(text.data(), text.size(), &document));
  EXPECT_STREQ(document["id"].GetString(), "s1");
  ASSERT_EQ(document["list"].Size(), 4u);
  EXPECT_EQ(document["list"][1].GetInt(), -4);
  EXPECT_DOUBLE_EQ(document["list"][2].GetDouble(), 5.5);
  EXPECT_TRUE(document["list"][3].GetBool());
  EXPECT_STREQ(document["inner"]["k"].GetString(), "v");
}

// Deep nesting is refused without recursion: 200,000 levels of arrays or of objects would
// need far more stack than a thread has if the parse recursed.
TEST(QZJsonParseTest, RefusesDeepNestingWithoutRecursion) {
  const std::string arrays = nested(200000, '[', ']');
  std::string objects;
  // Each level adds five characters and is never closed, so this text is both too deep and
  // incomplete.
  for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
  rapidjson::Document document;
  EXPECT_FALSE(qz::parseJson(arrays.data(), arrays.size(), &document));
  EXPECT_FALSE(qz::parseJson(objects.data(), objects.size(), &document, qz::QZJsonEnd::kFirstValue));
}
