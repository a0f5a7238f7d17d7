/*
 * Builds page, input switch and draw commands and compares the whole serialized text, byte for
 * byte, with an expected one: two header lines, an empty line and one JSON object. Constructor
 * arguments supply the type and the draw body, while version and from_id come from the shared
 * client configuration. The fixture sets the device id before each test, and commands are made
 * only after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUKRTDrawCommand.h"
#include "client/QZCCUKRTPageCommand.h"
#include "client/QZCCUKRTSwitchDisplayInputCommand.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client::QZCCUKRTDrawCommand;
using qz_client::QZCCUKRTPageCommand;
using qz_client::QZCCUKRTSwitchDisplayInputCommand;

const char kDeviceId[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

class QZCCUKRTCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(dataFolder_.path());
    qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_DEVICE_ID", kDeviceId);
  }

  qztest::TempDir dataFolder_;
};

std::string envelope(const std::string& json) {
  return "Content-Length: " + std::to_string(json.size()) + "\r\nContent-Type: application/json\r\n\r\n" + json;
}

TEST_F(QZCCUKRTCommandTest, PageAndInputCommandsHaveTheirExactBytes) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // The lengths are literals and do not depend on envelope(). "add" is one letter shorter than
  // "next", hence 117 against 118.
  const Case cases[] = {
      {QZCCUKRTPageCommand("next").serialize(),
       "Content-Length: 118\r\nContent-Type: application/json\r\n\r\n"
       R"({"version":"1.2","header":{"command":"page","type":"next","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":{}})"},
      {QZCCUKRTPageCommand("prev").serialize(),
       "Content-Length: 118\r\nContent-Type: application/json\r\n\r\n"
       R"({"version":"1.2","header":{"command":"page","type":"prev","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":{}})"},
      {QZCCUKRTPageCommand("add").serialize(),
       "Content-Length: 117\r\nContent-Type: application/json\r\n\r\n"
       R"({"version":"1.2","header":{"command":"page","type":"add","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":{}})"},
      {QZCCUKRTSwitchDisplayInputCommand().serialize(),
       "Content-Length: 120\r\nContent-Type: application/json\r\n\r\n"
       R"({"version":"1.2","header":{"command":"switch_display_input","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":{}})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, c.expected);
    const size_t json = c.text.find("\r\n\r\n") + 4;
    EXPECT_EQ(envelope(c.text.substr(json)), c.text) << "Content-Length is the JSON's byte length";
  }
}

TEST_F(QZCCUKRTCommandTest, DrawCommandsLeaveOutEmptyColourZeroWidthAndZeroStrokeId) {
  const std::string head = R"({"version":"1.2","header":{"command":"draw","type":")";
  // `head` stops inside the opened type string and `from` starts with its closing quote, so the
  // type goes between them. The body brings its own braces, and the last "}" in the loop closes
  // the root object.
  const std::string from = R"(","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":)";
  struct Case {
    QZCCUKRTDrawCommand command;
    std::string type;
    const char* body;
  };
  // The arguments run type, width, colour, event, x, y, id, but the JSON order is color, width,
  // lfb_id, event, point. Zero leaves out a width or an id, not a coordinate: the last row, with y
  // 0 and id 12, keeps [1920,0] and lfb_id but has no color or width.
  Case cases[] = {
      {{"pen", 5, "#FFE52E00", "down", 960, 540, 7},
       "pen",
       R"({"color":"#FFE52E00","width":5,"lfb_id":7,"event":"down","point":[960,540]})"},
      {{"pen", 10, "#FF000000", "up", 0, 1080, 0},
       "pen",
       R"({"color":"#FF000000","width":10,"event":"up","point":[0,1080]})"},
      {{"pen", 0, "#FF0000FF", "down", 1, 2, 3},
       "pen",
       R"({"color":"#FF0000FF","lfb_id":3,"event":"down","point":[1,2]})"},
      {{"marker", 0, "#8053DAFF", "down", 1918, 1079, 0},
       "marker",
       R"({"color":"#8053DAFF","event":"down","point":[1918,1079]})"},
      {{"marker", 0, "#8053DAFF", "up", 3, 4, 65536},
       "marker",
       R"({"color":"#8053DAFF","lfb_id":65536,"event":"up","point":[3,4]})"},
      {{"eraser", 0, "", "down", 5, 6, 0}, "eraser", R"({"event":"down","point":[5,6]})"},
      {{"eraser", 0, "", "up", 1920, 0, 12}, "eraser", R"({"lfb_id":12,"event":"up","point":[1920,0]})"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.command.serialize(), envelope(head + c.type + from + c.body + "}"));
  }
  // Checks the helper itself against a literal, since the draw cases above rest on its count:
  // {"a":1} is 7 bytes.
  EXPECT_EQ(envelope(R"({"a":1})"), "Content-Length: 7\r\nContent-Type: application/json\r\n\r\n{\"a\":1}");
}

TEST_F(QZCCUKRTCommandTest, VersionAndDeviceIdAreReadForEveryCommand) {
  qz_client::QZCCUClientConfig* config = qz_client::QZCCUClientConfig::getInstance();
  config->setValue("QZ_APP_EXT_CMD_VERSION", "2.0");
  // The id has 11 characters, but each quote takes two bytes in JSON, so Content-Length must count
  // 13 for it.
  config->setValue("QZ_DEVICE_ID", "id \"quoted\"");
  EXPECT_EQ(
      QZCCUKRTSwitchDisplayInputCommand().serialize(),
      envelope(R"({"version":"2.0","header":{"command":"switch_display_input","from_id":"id \"quoted\""},"body":{}})"));
  // Each command is made after the change it must show, so the test holds whether the values are
  // read at construction or in serialize().
  config->setValue("QZ_APP_EXT_CMD_VERSION", "1.2");
  EXPECT_EQ(
      QZCCUKRTPageCommand("add").serialize(),
      envelope(R"({"version":"1.2","header":{"command":"page","type":"add","from_id":"id \"quoted\""},"body":{}})"));
}

}  // namespace
