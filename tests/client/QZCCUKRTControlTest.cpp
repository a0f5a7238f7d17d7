// The board-control API: stroke points turned into draw commands, the board's info commands
// turned into state and UI notifications, and both ways through the control unit and the
// scripted engine stand-in.
#include "client/QZCCUKRTControl.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/LogCapture.h"
#include "tests/client/standin/BringToCasting.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardBehaviour.h"
#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/Recorder.h"

namespace {

using namespace qz_client;

// Every UI notification the control unit raises, as "type:value".
class NotificationRecorder {
 public:
  // Registers a listener that turns each UI event into a string. The callback can run on a thread
  // other than the test's, so every access to seen_ holds lock_.
  NotificationRecorder() {
    listener_.onNotifyUIEvent = [this](const QZCCUUINotifyEvent* event) {
      std::lock_guard<std::mutex> guard(lock_);
      seen_.push_back(std::to_string(event->type) + ":" + std::to_string(event->value));
    };
    QZCCUQZControl::addListener(&listener_);
  }
  // Unregisters first, because addListener was given the address of a member that dies with this
  // object.
  ~NotificationRecorder() { QZCCUQZControl::removeListener(&listener_); }

  // Swapping empties seen_ under the lock, so each call returns just what was raised since the
  // previous call. The table test relies on this to tie a notification to its row.
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> seen;
    seen.swap(seen_);
    return seen;
  }
  // Searches without removing anything, so a notification that came in before the call also
  // counts, and a second wait for the same text succeeds at once on the old entry.
  bool waitFor(const std::string& notification) {
    return qztest::waitUntil([&] {
      std::lock_guard<std::mutex> guard(lock_);
      for (const std::string& seen : seen_) {
        if (seen == notification) return true;
      }
      return false;
    });
  }

 private:
  QZCCUListener listener_;
  std::mutex lock_;
  std::vector<std::string> seen_;
};

// The same id is written out in drawCommand and in the `from` string further down as the expected
// from_id, so all three must change together.
const char kDeviceId[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

class QZCCUKRTControlTest : public ::testing::Test {
 protected:
  // The device id is set before any command is built, since it ends up in every outgoing header.
  // Nothing here resets the control: pen and board state that an earlier test left in the same
  // process stay as they are.
  void SetUp() override {
    QZCCUClientConfig::getInstance()->setValue("QZ_DEVICE_ID", kDeviceId);
    krt_ = QZCCUKRTControl::getInstance();
  }

  // Modes 0, 1 and 2 produce pen, marker and eraser commands. The control keeps these three values
  // between calls, so a test sets them before it builds or sends a stroke.
  void setPen(uint8_t mode, uint8_t color, uint8_t width) {
    krt_->setMode(mode);
    krt_->setPenColor(color);
    krt_->setPenWidth(width);
  }

  // Hands `text` to the API as the engine's event thread would.
  void receive(const std::string& text) {
    // The record points into `text` and carries its size separately, so an empty string goes in as
    // size 0. Both structs live on this stack frame and are valid just for the call below.
    const CM_ExtCmdData data{int32_t(text.size()), text.data()};
    const QZCCUExtCommandEvent event{0, "QZ_EXT_CMD_NOTIRY_RECV", &data, 0};
    krt_->processExtCommand(&event);
  }

  // Flattens the board's permissions into eight digits, in the order page addition, page
  // switching, marker, pen, input switching, then the three file upload entries. "10101000"
  // therefore means that page addition, marker and input switching are allowed and the rest is
  // refused.
  std::string operationBytes() {
    QZCCUKRTOperationState state;
    krt_->getOperationState(&state);
    std::string bytes;
    for (uint8_t byte : {state.pageAddition, state.pageSwitching, state.marker, state.pen, state.externalInputSwitching,
                         state.fileUpload[0], state.fileUpload[1], state.fileUpload[2]}) {
      bytes += char('0' + byte);
    }
    return bytes;
  }

  qztest::LogCapture log_;
  QZCCUKRTControl* krt_ = nullptr;
};

// The length counts the JSON bytes alone, not the header lines or the blank line after them: "{}"
// gives Content-Length: 2.
std::string envelope(const std::string& json) {
  return "Content-Length: " + std::to_string(json.size()) + "\r\nContent-Type: application/json\r\n\r\n" + json;
}

// The result is compared with the sent text byte for byte, so the key order and the absence of
// spaces matter here. `body` is pasted in as raw JSON, braces included.
std::string drawCommand(const char* tool, const std::string& body) {
  return envelope(std::string(R"({"version":"1.2","header":{"command":"draw","type":")") + tool +
                  R"(","from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},"body":)" + body + "}");
}

// Builds what a board would send. These texts are fed to the receiving side, while drawCommand's
// are compared with what the sending side produced.
std::string info(const char* type, const std::string& body) {
  return envelope(std::string(R"({"version":"1.2","header":{"command":"info","type":")") + type +
                  R"(","from_id":"board"},"body":)" + body + "}");
}

// Expects values that no setter or board command has touched yet, so it holds only while no
// earlier test in the process has changed the control.
TEST_F(QZCCUKRTControlTest, PenStateStartsAsMarkerColourOneWidthTwoAndEverythingAllowed) {
  EXPECT_EQ(krt_->getMode(), QZCCU_KRT_MODE_MARKER);
  EXPECT_EQ(krt_->getPenColor(), 1);
  EXPECT_EQ(krt_->getPenWidth(), 2);
  EXPECT_EQ(operationBytes(), "11111111");
  EXPECT_EQ(krt_->getConnectedInputNumber(), 0);
  EXPECT_FALSE(krt_->isConnected());
}

// Points are scaled from the view to 1920x1080 and the fraction is dropped: x 1279 of 1280 becomes
// 1279 * 1920 / 1280 = 1918.5, sent as 1918. The body holds just what applies: an lfb_id of 0 is
// left out, the marker has one fixed colour and no width, and the eraser has neither.
TEST_F(QZCCUKRTControlTest, StrokePointsBecomeDrawCommandsInTheBoardsSpace) {
  struct Case {
    uint8_t mode, color, width;
    int x, y, viewWidth, viewHeight;
    bool down;
    int lfbId;
    const char* tool;  // null: nothing is sent
    const char* body;
  };
  // Pen widths 2, 5 and 10 are sent, while 0, 3 and 7 lead to a body without "width". Colours 0
  // and 6 come out fully transparent. In the 70000 row x is first cut to 65535, and 65535 * 1920 /
  // 1280 = 98302.5 gives 98302; y is at the view's full height and gives 1080.
  const Case cases[] = {
      {0, 2, 5, 640, 360, 1280, 720, true, 9, "pen",
       R"({"color":"#FFE52E00","width":5,"lfb_id":9,"event":"down","point":[960,540]})"},
      {0, 1, 2, 0, 0, 1280, 720, false, 0, "pen", R"({"color":"#FF000000","width":2,"event":"up","point":[0,0]})"},
      {0, 3, 10, 1280, 720, 1280, 720, true, 1, "pen",
       R"({"color":"#FF007700","width":10,"lfb_id":1,"event":"down","point":[1920,1080]})"},
      {0, 4, 0, 1279, 719, 1280, 720, true, 0, "pen", R"({"color":"#FF0000FF","event":"down","point":[1918,1078]})"},
      {0, 0, 7, 1, 1, 3, 3, true, 0, "pen", R"({"color":"#00000000","event":"down","point":[640,360]})"},
      {0, 6, 3, 1, 1, 3, 3, true, 0, "pen", R"({"color":"#00000000","event":"down","point":[640,360]})"},
      {0, 5, 5, 1, 1, 3, 3, true, 0, "pen", R"({"color":"#8053DAFF","width":5,"event":"down","point":[640,360]})"},
      {1, 2, 5, 640, 360, 1280, 720, true, 4, "marker",
       R"({"color":"#8053DAFF","lfb_id":4,"event":"down","point":[960,540]})"},
      {1, 0, 10, 640, 360, 1280, 720, false, 0, "marker", R"({"color":"#8053DAFF","event":"up","point":[960,540]})"},
      {2, 2, 5, 640, 360, 1280, 720, true, 0, "eraser", R"({"event":"down","point":[960,540]})"},
      {2, 2, 5, 640, 360, 1280, 720, false, 0, "eraser", R"({"event":"up","point":[960,540]})"},
      // Left of or above the picture: 0, not a wrapped-around large value.
      {0, 1, 2, -3, -1, 1280, 720, true, 0, "pen", R"({"color":"#FF000000","width":2,"event":"down","point":[0,0]})"},
      // Right of or below the picture: sent as it comes, up to the unsigned 16-bit limit.
      {0, 1, 2, 1400, 800, 1280, 720, true, 0, "pen",
       R"({"color":"#FF000000","width":2,"event":"down","point":[2100,1200]})"},
      {0, 1, 2, 70000, 65535, 1280, 65535, true, 0, "pen",
       R"({"color":"#FF000000","width":2,"event":"down","point":[98302,1080]})"},
      {3, 1, 2, 640, 360, 1280, 720, true, 0, nullptr, ""},
      {4, 1, 2, 640, 360, 1280, 720, true, 0, nullptr, ""},
      {200, 1, 2, 640, 360, 1280, 720, true, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    setPen(c.mode, c.color, c.width);
    // Building returns the text without sending it, so this test needs no cast. An empty string is
    // the sign that there is nothing to send.
    const std::string text = krt_->buildMouseEventCommand(c.x, c.y, c.viewWidth, c.viewHeight, c.down, c.lfbId);
    EXPECT_EQ(text, c.tool == nullptr ? std::string() : drawCommand(c.tool, c.body))
        << int(c.mode) << " " << c.x << "," << c.y;
  }
  // Modes that have no tool are dropped quietly: they give an empty command but no error, unlike
  // the view without area in the next test.
  EXPECT_EQ(log_.takeLines().find("ERROR"), std::string::npos);
}

// The view size is the divisor of the scaling, so a zero or negative side must be caught before
// it. The expected log line names sendMouseEvent although the build method is called directly.
TEST_F(QZCCUKRTControlTest, AViewWithoutAreaSendsNothingAndLogsAnError) {
  struct Case {
    int viewWidth, viewHeight;
  };
  const Case cases[] = {{0, 720}, {1280, 0}, {0, 0}, {-1280, 720}};
  setPen(0, 1, 2);
  // Discards what was logged so far, so that the first case is judged on its own lines.
  log_.takeLines();
  for (const Case& c : cases) {
    EXPECT_EQ(krt_->buildMouseEventCommand(10, 10, c.viewWidth, c.viewHeight, true, 3), "");
    const std::string lines = log_.takeLines();
    EXPECT_NE(lines.find("ERROR"), std::string::npos) << lines;
    EXPECT_NE(lines.find("qz_client::QZCCUKRTControl::sendMouseEvent"), std::string::npos) << lines;
  }
}

// The rows run in order against one control and build on each other. The three inputs from the
// third row are still expected until "no inputs" sets the count to 0, and the last rows keep the
// two inputs set just before them. Moving or inserting a row changes what later rows must expect.
TEST_F(QZCCUKRTControlTest, InfoCommandsSetTheBoardStateAndRaiseTheirNotification) {
  NotificationRecorder recorder;
  struct Case {
    const char* name;
    std::string text;
    const char* notification;  // "type:value", or null for none
    const char* operationBytes;
    int inputs;
    const char* logged;  // a line part the command logs, or null
  };
  // Has no braces and no file_upload, so that one row can close it as an old board's message and
  // another can append the missing key.
  const std::string allTrue = R"("page_addition":true,"page_switching":true,"marker":true,"pen":true,)"
                              R"("external_input_switching":true)";
  // An lfb command raises type 11 with its id as the value, or 0 if the id is missing; the two
  // state commands raise 10:0 even when their body is incomplete. Inputs are counted by array
  // length whatever the elements are, so a string, an object and a number make 3. A permission
  // that is missing or not a bool counts as refused, except that an absent file_upload is allowed;
  // "no" is present but of the wrong type, so it refuses.
  const Case cases[] = {
      {"lfb 17", info("lfb", R"({"lfb_id":17})"), "11:17", "11111111", 0, nullptr},
      {"lfb without id", info("lfb", "{}"), "11:0", "11111111", 0, "getBodyValueInt"},
      {"three inputs", info("display_input", R"({"connected_inputs":["hdmi1",{"n":2},3]})"), "10:0", "11111111", 3,
       "[Control] Received display_input command: 3"},
      {"old board", info("operation_condition", "{" + allTrue + "}"), "10:0", "11111111", 3, "WARN"},
      {"file upload refused",
       info("operation_condition", R"({"page_addition":true,"page_switching":false,"marker":true,"pen":false,)"
                                   R"("external_input_switching":true,"file_upload":false})"),
       "10:0", "10101000", 3,
       "[Control] Receive operation_condition command: marker=1, pen=0, file_upload=0, page_addtion=1, "
       "page_switching=0, input_switching=1"},
      {"everything allowed", info("operation_condition", "{" + allTrue + R"(,"file_upload":true})"), "10:0", "11111111",
       3, "file_upload=1"},
      {"wrong types", info("operation_condition", R"({"page_addition":1,"pen":"yes","file_upload":"no"})"), "10:0",
       "00000000", 3, "value is not bool"},
      {"no inputs", info("display_input", "{}"), "10:0", "00000000", 0, "no such key"},
      {"two inputs", info("display_input", R"({"connected_inputs":[1,2]})"), "10:0", "00000000", 2, nullptr},
      // Garbage changes nothing and raises nothing.
      {"not parsing", "Content-Length: 5\r\n\r\n{\"hea", nullptr, "00000000", 2, "parse error"},
      {"not info", envelope(R"({"header":{"command":"draw","type":"lfb"},"body":{"lfb_id":3}})"), nullptr, "00000000",
       2, nullptr},
      {"no command", envelope(R"({"header":{"type":"lfb"},"body":{"lfb_id":3}})"), nullptr, "00000000", 2,
       "no such key"},
      {"no type", envelope(R"({"header":{"command":"info"},"body":{"connected_inputs":[]}})"), nullptr, "00000000", 2,
       "no such key"},
      {"other type", info("display", R"({"connected_inputs":[]})"), nullptr, "00000000", 2, nullptr},
      {"array root", "[\"info\"]", nullptr, "00000000", 2, nullptr},
      {"empty", "", nullptr, "00000000", 2, "parse error"},
  };
  log_.takeLines();
  for (const Case& c : cases) {
    receive(c.text);
    // There is no wait here, because the notification is raised on this thread before receive
    // returns.
    const std::vector<std::string> raised = recorder.take();
    // The null check comes first because a std::string must not be built from a null pointer.
    // Comparing whole vectors also catches an extra notification.
    EXPECT_EQ(raised, c.notification ? std::vector<std::string>{c.notification} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(operationBytes(), c.operationBytes) << c.name;
    EXPECT_EQ(krt_->getConnectedInputNumber(), c.inputs) << c.name;
    // Taken for each row, even where no log text is expected, so that one row's lines cannot
    // satisfy the next row's check.
    const std::string lines = log_.takeLines();
    if (c.logged != nullptr) {
      EXPECT_NE(lines.find(c.logged), std::string::npos) << c.name << "\n" << lines;
    }
  }
}

// Only page switching is sent as true, which gives the second digit. Page addition is false, and
// marker, pen and input switching are absent and thus refused. The three upload digits are 1
// because that key is absent.
TEST_F(QZCCUKRTControlTest, AnOldBoardsMissingFileUploadIsAllowedWithAWarning) {
  receive(info("operation_condition", R"({"page_addition":false,"page_switching":true})"));
  const std::string lines = log_.takeLines();
  EXPECT_NE(lines.find("There is no restriction information of file_upload because KRT is old"), std::string::npos)
      << lines;
  EXPECT_EQ(operationBytes(), "01000111");
}

TEST_F(QZCCUKRTControlTest, CommandsReachTheEngineWhileCastingAndAcknowledgementsReachListeners) {
  NotificationRecorder recorder;
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_TRUE(krt_->isConnected());

  setPen(0, 2, 5);
  krt_->sendMouseEvent(640, 360, 1280, 720, true, 21);
  krt_->sendMouseEvent(1280, 720, 1280, 720, false, 21);
  // A view of width 0 must send nothing, which is why seven calls lead to six expected commands.
  krt_->sendMouseEvent(1, 1, 0, 720, false, 21);
  krt_->gotoNextPage();
  krt_->gotoPreviousPage();
  krt_->createNewPage();
  krt_->switchDisplayInput();
  // Ends with the brace that closes the header object, so the lines below add just the body and
  // the outer brace.
  const std::string from = R"("from_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"})";
  const std::vector<std::string> expected = {
      drawCommand("pen", R"({"color":"#FFE52E00","width":5,"lfb_id":21,"event":"down","point":[960,540]})"),
      drawCommand("pen", R"({"color":"#FFE52E00","width":5,"lfb_id":21,"event":"up","point":[1920,1080]})"),
      envelope(R"({"version":"1.2","header":{"command":"page","type":"next",)" + from + R"(,"body":{}})"),
      envelope(R"({"version":"1.2","header":{"command":"page","type":"prev",)" + from + R"(,"body":{}})"),
      envelope(R"({"version":"1.2","header":{"command":"page","type":"add",)" + from + R"(,"body":{}})"),
      envelope(R"({"version":"1.2","header":{"command":"switch_display_input",)" + from + R"(,"body":{}})"),
  };
  ASSERT_TRUE(qztest::waitUntil([&] { return qzstandin::sentCommands().size() >= expected.size(); }));
  EXPECT_EQ(qzstandin::sentCommands(), expected);

  qzstandin::receiveCommand(info("lfb", R"({"lfb_id":21})"));
  EXPECT_TRUE(recorder.waitFor("11:21"));

  // Written on the engine's event thread while this thread reads.
  qzstandin::receiveCommand(info("operation_condition", R"({"page_addition":true,"marker":true,)"
                                                        R"("external_input_switching":true,"file_upload":false})"));
  qzstandin::receiveCommand(info("display_input", R"({"connected_inputs":[1,2,3,4]})"));
  // The absent page_switching and pen count as refused and file_upload is false, leaving the
  // first, third and fifth digits set. Polling is needed because receiveCommand returns before the
  // state has necessarily changed.
  EXPECT_TRUE(qztest::waitUntil([&] { return operationBytes() == "10101000"; }));
  EXPECT_TRUE(qztest::waitUntil([&] { return krt_->getConnectedInputNumber() == 4; }));
  // Both state commands raise this same text, so the check proves that at least one of them
  // notified, not which.
  EXPECT_TRUE(recorder.waitFor("10:0"));
  const std::string lines = log_.takeLines();
  for (const char* line : {"[Control] Send forward_page command", "[Control] Send back_page command",
                           "[Control] Send add_page command", "[Control] Send switch_input command"}) {
    EXPECT_NE(lines.find(line), std::string::npos) << line;
  }
}

// The simulator's board as the peer: it reads the commands as the board does and answers
// through the control unit's received-command path.
TEST_F(QZCCUKRTControlTest, TheSimulatedBoardDrawsTheStrokeAndItsAcknowledgementReachesAListener) {
  NotificationRecorder recorder;
  ASSERT_TRUE(qzstandin::bringToCasting());
  ASSERT_TRUE(krt_->isConnected());
  // The canvas has the size of the view used for the strokes, so a point scaled up to the board's
  // space comes back to the same pixel: 100,100 is sent as 150,150 and drawn at 100,100.
  boardsim::BoardCanvas canvas(1280, 720);
  boardsim::Recorder boardRecord(nullptr);
  boardsim::BoardBehaviourConfig config;
  config.enabled = true;
  boardsim::BoardBehaviour board(config, canvas, boardRecord);
  const boardsim::BoardBehaviour::Reply reply = [](const std::string& text) {
    qzstandin::receiveCommand(text);
    return true;
  };
  // Page 0 is rendered before any command is handled, as the reference for the pixel check below.
  qztool::I420Picture before;
  canvas.render(0, before);

  setPen(0, 1, 10);
  krt_->sendMouseEvent(100, 100, 1280, 720, true, 31);
  krt_->sendMouseEvent(300, 100, 1280, 720, false, 31);
  krt_->createNewPage();
  krt_->switchDisplayInput();
  ASSERT_TRUE(qztest::waitUntil([] { return qzstandin::sentCommands().size() == 4; }));
  const std::vector<std::string> sent = qzstandin::sentCommands();

  // The commands are handed over by hand in the order sent, since the down point must be known
  // before the up point can complete the stroke. The pair shares id 31 and is acknowledged once.
  board.handleCommand(sent[0], reply);
  board.handleCommand(sent[1], reply);
  EXPECT_TRUE(recorder.waitFor("11:31"));
  EXPECT_EQ(boardRecord.countEvents("board-lfb"), 1u);
  EXPECT_EQ(boardRecord.countEvents("board-refused"), 0u);
  qztool::I420Picture after;
  canvas.render(0, after);
  // Index of pixel 200,100 in the luma plane: row 100 times 1280 pixels per row, plus 200, is
  // 128200. It lies halfway along the horizontal stroke from x 100 to 300.
  const size_t strokeMiddle = 100 * 1280 + 200;
  EXPECT_NE(after.y[strokeMiddle], before.y[strokeMiddle]) << "the stroke is on the board";

  board.handleCommand(sent[2], reply);
  EXPECT_EQ(canvas.pageCount(), 2);
  board.handleCommand(sent[3], reply);
  // The count is compared with the board's own configuration rather than a fixed number, and
  // polled because the answer travels through the engine's event thread.
  EXPECT_TRUE(qztest::waitUntil([&] { return krt_->getConnectedInputNumber() == config.state.connectedInputs; }));
  EXPECT_EQ(boardRecord.countEvents("board-refused"), 0u);
}

// The struct lists red, green, blue, alpha, but the text puts alpha first: {229, 46, 0, 255}
// becomes FF, E5, 2E, 00. The row {1, 2, 3, 4} has four different values, so it reveals a swapped
// channel, and single-digit ones, so it reveals missing zero padding.
TEST(QZCCUKRTControlFormatTest, ColoursAreAlphaRedGreenBlueInUpperCaseHex) {
  struct Case {
    QZCCUKRTColor color;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, "#00000000"}, {{229, 46, 0, 255}, "#FFE52E00"},    {{83, 218, 255, 128}, "#8053DAFF"},
      {{1, 2, 3, 4}, "#04010203"}, {{255, 255, 255, 255}, "#FFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(QZCCUKRTControl::formatColor(c.color), c.text);
}

}  // namespace
