/*
 * Feeds received texts to QZCCUCommandParser and checks whether they parse, what the getters
 * return and which log lines appear. A case builds a parser or uses the shared one, calls it, then
 * takes the captured log, so the lines belong to that case alone. The first test is about finding
 * the JSON object in a text, the second about typed access to header and body members, the third
 * about texts that offer no body members. A failed value getter returns null, 0 or false, so its
 * log line is what tells a failure from a genuine 0 or false.
 */
#include "client/QZCCUCommandParser.h"

#include <gtest/gtest.h>

#include <string>

#include "client/QZJsonParse.h"
#include "tests/client/LogCapture.h"

namespace {

using qz_client::QZCCUCommandParser;

// The stated length of 99 does not fit kInfo, which has 79 bytes. The text must still parse, so
// the parser may neither cut nor refuse it by this number.
const char kEnvelopeHead[] = "Content-Length: 99\r\nContent-Type: application/json\r\n\r\n";
const char kInfo[] = R"({"version":"1.2","header":{"command":"info","type":"lfb"},"body":{"lfb_id":17}})";

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A valid object of exactly `size` bytes: the info command padded with spaces inside.
std::string infoOfSize(size_t size) {
  // `size` must be at least info.size(), 79 bytes: a smaller one wraps round in the unsigned
  // subtraction and asks for a huge string. The spaces go right after the opening brace, where
  // JSON allows them.
  const std::string info = kInfo;
  return info.substr(0, 1) + std::string(size - info.size(), ' ') + info.substr(1);
}

std::string describe(const char* text) { return text == nullptr ? "(none)" : text; }

const char kParseErrorLine[] = "qz_client::QZCCUCommandParser::hasParseError:";

TEST(QZCCUCommandParserTest, FindsTheJsonObjectOfAReceivedText) {
  qztest::LogCapture log;
  struct Case {
    const char* name;
    std::string text;
    // A text can parse and still yield no command: with an array root, or a header that is no
    // object, hasParseError() is false and getHeaderValue() gives null.
    bool parses;
    const char* command;  // header "command" as read, or null
  };
  // The row at the depth limit puts kJsonDepthLimit - 2 arrays inside the header object inside the
  // root object, which makes exactly the limit. The closed deep row has kMaxTextSize / 2 levels of
  // two bytes each, so it is not too long and must fail by its depth.
  const Case cases[] = {
      {"envelope with a wrong Content-Length", kEnvelopeHead + std::string(kInfo), true, "info"},
      {"bare JSON", kInfo, true, "info"},
      {"JSON and CR LF", kInfo + std::string("\r\n"), true, "info"},
      {"JSON and LF LF", kInfo + std::string("\n\n"), true, "info"},
      {"JSON and CR LF CR LF", kInfo + std::string("\r\n\r\n"), false, nullptr},
      {"envelope, JSON and CR LF CR LF", kEnvelopeHead + std::string(kInfo) + "\r\n\r\n", false, nullptr},
      {"JSON before a last line", kInfo + std::string("\nContent-Length: 3"), false, nullptr},
      {"empty text", "", false, nullptr},
      {"only LF", "\n\n\n", false, nullptr},
      {"only CR", "\r", false, nullptr},
      {"trailing garbage", kInfo + std::string(" x"), false, nullptr},
      {"NUL after the object", kInfo + std::string(1, '\0') + "x", false, nullptr},
      {"NUL alone after the object", kInfo + std::string(1, '\0'), false, nullptr},
      {"truncated object", std::string(kInfo).substr(0, 30), false, nullptr},
      {"longest accepted text", infoOfSize(QZCCUCommandParser::kMaxTextSize), true, "info"},
      {"one byte too long", infoOfSize(QZCCUCommandParser::kMaxTextSize + 1), false, nullptr},
      {"array root", "[1,2]", true, nullptr},
      {"string root", R"("info")", true, nullptr},
      {"header not an object", R"({"header":"info"})", true, nullptr},
      {"command not a string", R"({"header":{"command":7}})", true, nullptr},
      {"nesting at the depth limit", R"({"header":{"command":"info","x":)" + nested(qz::kJsonDepthLimit - 2) + "}}",
       true, "info"},
      {"deep nesting, closed", nested(QZCCUCommandParser::kMaxTextSize / 2), false, nullptr},
      {"deep nesting, open", std::string(QZCCUCommandParser::kMaxTextSize, '['), false, nullptr},
      {"deep nesting inside the header", R"({"header":{"command":"info","x":)" + nested(9000) + "}}", false, nullptr},
  };
  log.takeLines();
  for (const Case& c : cases) {
    QZCCUCommandParser parser(c.text);
    EXPECT_EQ(parser.hasParseError(), !c.parses) << c.name;
    EXPECT_EQ(describe(parser.getHeaderValue("command")), describe(c.command)) << c.name;
    const std::string lines = log.takeLines();
    EXPECT_EQ(lines.find(kParseErrorLine) != std::string::npos, !c.parses) << c.name << "\n" << lines;
  }
}

TEST(QZCCUCommandParserTest, GettersGiveTheMemberOrTheEmptyResultWithItsErrorLine) {
  qztest::LogCapture log;
  // Several members are near misses. 4294967296 is 2^32, which cut down to 32 bits would be 0, the
  // same as the refusal result, so only the error line shows that it was refused. The number 1
  // must not pass as a bool, nor true as an int.
  const QZCCUCommandParser parser(kEnvelopeHead + std::string(R"({"header":{"command":"info","type":"lfb","n":5},)") +
                                  R"("body":{"lfb_id":17,"neg":-3,"big":4294967296,"real":1.5,"text":"x",)" +
                                  R"("inputs":[1,"a",{}],"none":[],"yes":true,"no":false,"one":1,"null":null}})");
  enum Getter { kHeader, kInt, kArrayLength, kBool, kHas };
  struct Case {
    Getter getter;
    const char* key;
    std::string result;
    const char* errorLine;  // function and message of the expected ERROR line, or null
  };
  const Case cases[] = {
      {kHeader, "command", "info", nullptr},
      {kHeader, "type", "lfb", nullptr},
      {kHeader, "n", "(none)", "getHeaderValue:* - value is not string"},
      {kHeader, "lfb_id", "(none)", "getHeaderValue:* - no such key"},
      {kInt, "lfb_id", "17", nullptr},
      {kInt, "neg", "-3", nullptr},
      {kInt, "big", "0", "getBodyValueInt:* - value is not int"},
      {kInt, "real", "0", "getBodyValueInt:* - value is not int"},
      {kInt, "text", "0", "getBodyValueInt:* - value is not int"},
      {kInt, "yes", "0", "getBodyValueInt:* - value is not int"},
      {kInt, "command", "0", "getBodyValueInt:* - no such key"},
      {kArrayLength, "inputs", "3", nullptr},
      {kArrayLength, "none", "0", nullptr},
      {kArrayLength, "text", "0", "getBodyValueArrayLength:* - value is not array"},
      {kArrayLength, "missing", "0", "getBodyValueArrayLength:* - no such key"},
      {kBool, "yes", "1", nullptr},
      {kBool, "no", "0", nullptr},
      {kBool, "one", "0", "getBodyValueBool:* - value is not bool"},
      {kBool, "null", "0", "getBodyValueBool:* - value is not bool"},
      {kBool, "missing", "0", "getBodyValueBool:* - no such key"},
      {kHas, "null", "1", nullptr},
      {kHas, "none", "1", nullptr},
      {kHas, "missing", "0", nullptr},
      {kHas, "command", "0", nullptr},
  };
  log.takeLines();
  for (const Case& c : cases) {
    std::string result;
    switch (c.getter) {
      case kHeader:
        result = describe(parser.getHeaderValue(c.key));
        break;
      case kInt:
        result = std::to_string(parser.getBodyValueInt(c.key));
        break;
      case kArrayLength:
        result = std::to_string(parser.getBodyValueArrayLength(c.key));
        break;
      case kBool:
        result = std::to_string(parser.getBodyValueBool(c.key));
        break;
      case kHas:
        result = std::to_string(parser.hasBodyValue(c.key));
        break;
    }
    EXPECT_EQ(result, c.result) << c.key;
    const std::string lines = log.takeLines();
    if (c.errorLine == nullptr) {
      EXPECT_EQ(lines, "") << c.key;
      continue;
    }
    // The star splits the pattern: "getHeaderValue:* - no such key" gives "getHeaderValue:",
    // looked up first, and " - no such key", looked up from there on. The added newline makes the
    // message end its line.
    const std::string expected = c.errorLine;
    const size_t star = expected.find('*');
    const size_t at = lines.find(" qz_client::QZCCUCommandParser::" + expected.substr(0, star));
    ASSERT_NE(at, std::string::npos) << c.key << "\n" << lines;
    EXPECT_EQ(lines.rfind("ERROR ", 0), 0u) << lines;
    EXPECT_NE(lines.find(expected.substr(star + 1) + "\n", at), std::string::npos) << c.key << "\n" << lines;
    // Needs the ASSERT_NE above: with no lines at all, both sides would be npos and count as
    // equal.
    EXPECT_EQ(lines.find('\n'), lines.size() - 1) << "exactly one line: " << lines;
  }
}

TEST(QZCCUCommandParserTest, AnObjectWithoutBodyHasNoBodyValues) {
  qztest::LogCapture log;
  struct Case {
    const char* text;
    bool parseErrorLine;
  };
  // A body that is an array has no named members and is passed over without a log line. The broken
  // text logs the hasParseError line although the test never calls that function, so it comes from
  // building the parser or from hasBodyValue().
  const Case cases[] = {{R"({"header":{}})", false}, {R"({"body":[1]})", false}, {"{", true}};
  log.takeLines();
  for (const Case& c : cases) {
    const QZCCUCommandParser parser(c.text);
    EXPECT_FALSE(parser.hasBodyValue("lfb_id")) << c.text;
    const std::string lines = log.takeLines();
    EXPECT_EQ(lines.find(kParseErrorLine) != std::string::npos, c.parseErrorLine) << c.text << "\n" << lines;
    if (!c.parseErrorLine) {
      EXPECT_EQ(lines, "") << c.text;
    }
  }
}

}  // namespace
