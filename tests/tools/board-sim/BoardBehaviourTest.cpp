/*
 * Feeds command texts to a BoardBehaviour and checks the three places where the effect shows: the
 * replies passed to a callback, the pages and ink of the canvas, and the events in the recorder.
 * The helpers draw and command build the texts, handle passes them in and collects the replies,
 * and reply parses one of those. The canvas is a tenth of the size of the coordinates the commands
 * use, so a stroke at y = 540 is looked for in row 54.
 */
#include "tools/board-sim/BoardBehaviour.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <thread>

namespace boardsim {
namespace {

// Builds one pen, marker or eraser event. An lfbId of 0 leaves the field out, and extra goes in
// front of the other fields, so it must end with a comma. draw("pen", "up", 900, 100, 17) gives
// the body {"lfb_id":17,"event":"up","point":[900,100]}. The body string lacks its own closing
// brace, which the final "}}" supplies.
std::string draw(const char* tool, const char* event, int x, int y, int lfbId, const char* extra = "") {
  const std::string lfb = lfbId ? "\"lfb_id\":" + std::to_string(lfbId) + "," : std::string();
  const std::string body = std::string("{") + extra + lfb + "\"event\":\"" + event + "\",\"point\":[" +
                           std::to_string(x) + "," + std::to_string(y) + "]";
  return commandEnvelope("{\"version\":\"1.2\",\"header\":{\"command\":\"draw\",\"type\":\"" + std::string(tool) +
                         "\",\"from_id\":\"dev\"},\"body\":" + body + "}}");
}

// A null type leaves the field out of the header altogether, as the input switch command needs.
std::string command(const char* name, const char* type) {
  std::string header = std::string("{\"command\":\"") + name + "\"";
  if (type) header += std::string(",\"type\":\"") + type + "\"";
  return commandEnvelope("{\"version\":\"1.2\",\"header\":" + header + ",\"from_id\":\"dev\"},\"body\":{}}");
}

class BoardBehaviourTest : public ::testing::Test {
 protected:
  BoardBehaviourTest() : canvas_(192, 108), recorder_(nullptr), behaviour_(config_, canvas_, recorder_) {}

  // Replies pile up in replies_ across calls, so a test that counts them per case has to clear the
  // list itself.
  void handle(const std::string& text) {
    behaviour_.handleCommand(text, [this](const std::string& reply) {
      replies_.push_back(reply);
      return true;
    });
  }

  // The JSON document of reply `index`.
  rapidjson::Document reply(size_t index) {
    rapidjson::Document document;
    // at throws when the reply is missing, which fails the test instead of reading past the end.
    // Parse copies the strings it keeps, so the document may outlive json.
    const std::string json = commandJson(replies_.at(index));
    document.Parse(json.c_str());
    return document;
  }

  // Tests change this after behaviour_ has been built and expect the next command to follow it. It
  // is declared before behaviour_, as are the canvas and the recorder, because members are built
  // in this order and behaviour_ is given all three.
  BoardBehaviourConfig config_;
  BoardCanvas canvas_;
  Recorder recorder_;
  BoardBehaviour behaviour_;
  std::vector<std::string> replies_;
};

TEST_F(BoardBehaviourTest, StrokeIsAcknowledgedAtItsUpByDefault) {
  handle(draw("pen", "down", 100, 100, 17, "\"color\":\"#FF000000\",\"width\":10,"));
  // A down alone is not answered; the single reply comes with the up.
  EXPECT_TRUE(replies_.empty());
  handle(draw("pen", "up", 900, 100, 17, "\"color\":\"#FF000000\",\"width\":10,"));
  ASSERT_EQ(replies_.size(), 1u);
  const std::string& text = replies_[0];
  const std::string json = commandJson(text);
  EXPECT_EQ(text, commandEnvelope(json)) << "envelope with the JSON's byte length";
  EXPECT_EQ(json,
            "{\"version\":\"1.2\",\"header\":{\"command\":\"info\",\"type\":\"lfb\",\"from_id\":\"board-sim\"},"
            "\"body\":{\"lfb_id\":17}}");
}

TEST_F(BoardBehaviourTest, EventsAreTimedOnTheRecordersClock) {
  // The sleeps on both sides leave a gap that only a time from the recorder's own clock can fit.
  // With before = 5, the event must be at 25 or later, and at least 20 below after. A slow machine
  // only widens the gaps, so the bounds still hold.
  const int64_t before = recorder_.elapsedMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  handle(draw("pen", "up", 900, 100, 17));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int64_t after = recorder_.elapsedMs();
  const std::vector<SimEvent> events = recorder_.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, "board-lfb");
  EXPECT_GE(events[0].atMs, before + 20);
  EXPECT_LE(events[0].atMs, after - 20);
}

TEST_F(BoardBehaviourTest, AcknowledgementFollowsItsMode) {
  const struct {
    LfbAck mode;
    // Of the four events sent for each mode, three carry lfb_id 5 and one of those is an up. That
    // makes 1 reply at the up, 3 per point and 0 for never.
    size_t replies;
  } cases[] = {{LfbAck::kAtUp, 1}, {LfbAck::kPerPoint, 3}, {LfbAck::kNever, 0}};
  for (const auto& c : cases) {
    config_.lfbAck = c.mode;
    replies_.clear();
    handle(draw("marker", "down", 10, 10, 5));
    handle(draw("marker", "down", 20, 10, 5));
    handle(draw("marker", "up", 30, 10, 5));
    handle(draw("marker", "up", 40, 10, 0));  // no lfb_id: nothing to acknowledge
    EXPECT_EQ(replies_.size(), c.replies) << static_cast<int>(c.mode);
  }
}

TEST_F(BoardBehaviourTest, StrokeIsDrawnAlongItsPoints) {
  handle(draw("pen", "down", 200, 540, 0, "\"color\":\"#FF000000\",\"width\":10,"));
  handle(draw("pen", "up", 1700, 540, 0, "\"color\":\"#FF000000\",\"width\":10,"));
  qztool::I420Picture picture;
  canvas_.render(0, picture);
  // The middle of the stroke: x from 200 to 1700 covers columns 20 to 170, and the index is row 54
  // times the width 192, plus column 96. A low luma means dark ink.
  EXPECT_LT(picture.y[54 * 192 + 96], 100);
  handle(draw("eraser", "down", 200, 540, 0));
  handle(draw("eraser", "up", 1700, 540, 0));
  canvas_.render(0, picture);
  // 235 is white in video-range luma, so the eraser must bring back clean paper and not merely
  // lighten the ink.
  EXPECT_EQ(picture.y[54 * 192 + 96], 235);
}

TEST_F(BoardBehaviourTest, WithDrawingOffStrokesAreAcknowledgedAndLeaveNoInk) {
  config_.drawing = false;
  qztool::I420Picture before;
  canvas_.render(0, before);
  // The stroke has an lfb_id so that its acknowledgement can be expected even though nothing is
  // drawn.
  handle(draw("pen", "down", 200, 540, 3, "\"color\":\"#FF000000\",\"width\":10,"));
  handle(draw("pen", "up", 1700, 540, 3, "\"color\":\"#FF000000\",\"width\":10,"));
  EXPECT_EQ(replies_.size(), 1u);
  qztool::I420Picture after;
  canvas_.render(0, after);
  // Compares whole planes, so ink anywhere on the page would be noticed.
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.u, before.u);
}

TEST_F(BoardBehaviourTest, PagesAndInputSwitch) {
  // The canvas starts on page 1: two adds lead to page 3 and prev goes back to 2. None of these
  // commands is answered.
  handle(command("page", "add"));
  handle(command("page", "add"));
  handle(command("page", "prev"));
  EXPECT_EQ(canvas_.pageNumber(), 2);
  EXPECT_TRUE(replies_.empty());
  handle(command("switch_display_input", nullptr));
  ASSERT_EQ(replies_.size(), 1u);
  const rapidjson::Document answer = reply(0);
  EXPECT_STREQ(answer["header"]["type"].GetString(), "display_input");
  EXPECT_EQ(answer["body"]["connected_inputs"].Size(), 2u);
}

TEST_F(BoardBehaviourTest, OperationConditionCarriesTheState) {
  BoardState state;
  state.pen = false;
  state.fileUpload = false;
  behaviour_.setState(state);
  behaviour_.reportOperationCondition([this](const std::string& text) {
    replies_.push_back(text);
    return true;
  });
  // fileUpload is still false here, but the second report must omit the field instead of sending
  // false.
  state.reportsFileUpload = false;
  behaviour_.setState(state);
  behaviour_.reportOperationCondition([this](const std::string& text) {
    replies_.push_back(text);
    return true;
  });
  ASSERT_EQ(replies_.size(), 2u);
  const rapidjson::Document current = reply(0);
  EXPECT_STREQ(current["header"]["type"].GetString(), "operation_condition");
  const rapidjson::Value& body = current["body"];
  // Not set by the test, so this checks that a default of the state is reported as true beside the
  // fields switched off.
  EXPECT_TRUE(body["page_addition"].GetBool());
  EXPECT_FALSE(body["pen"].GetBool());
  EXPECT_FALSE(body["file_upload"].GetBool());
  EXPECT_FALSE(reply(1)["body"].HasMember("file_upload")) << "an older board";
}

TEST_F(BoardBehaviourTest, AnythingElseIsRefusedWithoutAnAnswer) {
  // The cases go from no JSON at all, through JSON of the wrong shape, to well-formed commands
  // with an unknown tool or a bad point. "info" with "lfb" is what the simulator itself sends as
  // an acknowledgement, and it is refused when it comes in.
  const std::string cases[] = {
      "",
      "\n\n\n",
      "Content-Length: 3\r\n\r\n{{{",
      "[1,2]",
      command("info", "lfb"),
      command("draw", "brush"),
      commandEnvelope("{\"header\":{\"command\":\"draw\",\"type\":\"pen\"},\"body\":{\"point\":[1]}}"),
      commandEnvelope("{\"header\":{\"command\":\"draw\",\"type\":\"pen\"},\"body\":{\"point\":\"x\"}}"),
      commandEnvelope("{\"header\":\"draw\",\"body\":[]}"),
  };
  for (const std::string& text : cases) handle(text);
  EXPECT_TRUE(replies_.empty());
  // The division gives the number of cases, 9, so each text must be recorded as refused exactly
  // once and none may be dropped silently.
  EXPECT_EQ(recorder_.countEvents("board-refused"), sizeof cases / sizeof cases[0]);
}

TEST_F(BoardBehaviourTest, BareJsonWithoutAnEnvelopeIsRead) {
  // The text also has no version, sender or body, and the page command still takes effect: the
  // page goes from 1 to 2.
  handle("{\"header\":{\"command\":\"page\",\"type\":\"add\"}}");
  EXPECT_EQ(canvas_.pageNumber(), 2);
}

}  // namespace
}  // namespace boardsim
