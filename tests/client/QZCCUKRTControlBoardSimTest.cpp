// Strokes drawn through the board-control API on the control unit and the whole engine, against
// the board simulator with its board behaviour on loopback: the board draws each stroke and its
// acknowledgement comes back to a listener as the stroke-acknowledgement notification.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUEventUtil.h"
#include "client/QZCCUKRTControl.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/standin/QZCCUBoardSimTarget.h"
#include "tests/client/standin/QZCCUListenerRecorder.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

using namespace qz_client;

namespace {

const char kPasscode[] = "board-pass";
const char kDeviceId[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
// The client's picture of the board; the simulator's canvas has the same size.
const int kViewWidth = 1280;
const int kViewHeight = 720;

void setConfig(const char* name, const std::string& value) {
  QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
}

// One horizontal stroke from (x0, y) to (x1, y) in the view; every point carries `lfbId`.
struct Stroke {
  const char* name;
  uint8_t mode;
  uint8_t color;
  uint8_t width;
  int x0;
  int x1;
  int y;
  int lfbId;  // 0: the board acknowledges nothing
};

uint8_t lumaAt(const boardsim::BoardCanvas& canvas, int x, int y) {
  qztool::I420Picture picture;
  canvas.render(0, picture);
  return picture.y[size_t(y) * size_t(picture.width) + size_t(x)];
}

class QZCCUKRTControlBoardSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data_.path());
    setConfig("QZ_DEVICE_ID", kDeviceId);
    setConfig("QZ_APP_PASSWORD", kPasscode);
    // No video is streamed: keep the silent download alive for the whole test.
    setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "60000");
    boardsim::BoardSimConfig config;
    config.passcode = kPasscode;
    config.runSeconds = 60;
    config.board.enabled = true;
    config.video.width = kViewWidth;
    config.video.height = kViewHeight;
    sim_ = std::make_unique<boardsim::BoardSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
    qzstandin::pointAt(*sim_);
    krt_ = QZCCUKRTControl::getInstance();
    control_ = QZCCUQZControl::getInstance();
  }

  void TearDown() override {
    control_->stop();
    EXPECT_TRUE(qztest::waitUntil([&] { return control_->getConnectionState() == QZCCU_STATE_IDLE; },
                                  std::chrono::milliseconds(10000)));
    sim_->stop();
  }

  // Sends the stroke's points and returns the commands they make, in order.
  std::vector<std::string> draw(const Stroke& stroke) {
    krt_->setMode(stroke.mode);
    krt_->setPenColor(stroke.color);
    krt_->setPenWidth(stroke.width);
    const int middle = (stroke.x0 + stroke.x1) / 2;
    const struct {
      int x;
      bool down;
    } points[] = {{stroke.x0, true}, {middle, true}, {stroke.x1, false}};
    std::vector<std::string> commands;
    for (const auto& point : points) {
      commands.push_back(
          krt_->buildMouseEventCommand(point.x, stroke.y, kViewWidth, kViewHeight, point.down, stroke.lfbId));
      krt_->sendMouseEvent(point.x, stroke.y, kViewWidth, kViewHeight, point.down, stroke.lfbId);
    }
    return commands;
  }

  qztest::TempDir data_;
  std::unique_ptr<boardsim::BoardSim> sim_;
  QZCCUKRTControl* krt_ = nullptr;
  QZCCUQZControl* control_ = nullptr;
};

TEST_F(QZCCUKRTControlBoardSimTest, TheBoardDrawsEachStrokeAndItsAcknowledgementReachesAListener) {
  const Stroke strokes[] = {
      {"pen, acknowledged", QZCCU_KRT_MODE_PEN, 1, 10, 100, 300, 100, 31},
      {"marker, no id", QZCCU_KRT_MODE_MARKER, 1, 2, 100, 300, 300, 0},
      {"pen in colour 3, acknowledged", QZCCU_KRT_MODE_PEN, 3, 5, 400, 700, 500, 7340},
  };
  qzstandin::Recorder recorder;
  control_->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return krt_->isConnected(); }, std::chrono::milliseconds(20000)));
  const boardsim::BoardCanvas& canvas = *sim_->canvas();
  std::vector<uint8_t> paper;
  for (const Stroke& stroke : strokes) paper.push_back(lumaAt(canvas, (stroke.x0 + stroke.x1) / 2, stroke.y));

  std::vector<std::string> sent;
  std::vector<int> acknowledged;
  std::vector<std::string> boardAcknowledged;
  for (const Stroke& stroke : strokes) {
    const std::vector<std::string> commands = draw(stroke);
    sent.insert(sent.end(), commands.begin(), commands.end());
    if (stroke.lfbId == 0) continue;
    acknowledged.push_back(stroke.lfbId);
    boardAcknowledged.push_back(std::to_string(stroke.lfbId));
  }

  ASSERT_TRUE(sim_->waitForEvents("board-lfb", boardAcknowledged.size(), std::chrono::milliseconds(10000)));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_LFB_TRACE, int(acknowledged.size())));
  std::vector<std::string> boardRecord;
  for (const boardsim::SimEvent& event : sim_->events()) {
    if (event.kind == "board-lfb") boardRecord.push_back(event.detail);
  }
  EXPECT_EQ(boardRecord, boardAcknowledged);
  EXPECT_EQ(recorder.values(QZCCU_UI_EVENT_TYPE_LFB_TRACE), acknowledged);
  std::vector<std::string> received;
  for (const boardsim::CommandRecord& command : sim_->commands()) received.push_back(command.text);
  EXPECT_EQ(received, sent);
  EXPECT_EQ(sim_->countEvents("board-refused"), 0u);
  for (size_t i = 0; i < std::size(strokes); ++i) {
    SCOPED_TRACE(strokes[i].name);
    EXPECT_NE(lumaAt(canvas, (strokes[i].x0 + strokes[i].x1) / 2, strokes[i].y), paper[i])
        << "the stroke is on the board";
  }
}

}  // namespace
