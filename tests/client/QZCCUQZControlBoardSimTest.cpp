// The control unit on the whole engine as far as it goes, against the board simulator's QZ
// server on loopback: every refusal and an unreachable server end the session with the
// matching UI notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/standin/QZCCUBoardSimTarget.h"
#include "tests/client/standin/QZCCUListenerRecorder.h"
#include "tests/client/standin/QZCCULogFile.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

using namespace qz_client;
using qzstandin::pointAt;

namespace {

const char kPasscode[] = "board-pass";

void setConfig(const char* name, const std::string& value) {
  QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
}

// A run whose engine streams a small stand-in picture on every frame tick.
boardsim::BoardSimConfig castConfig() {
  boardsim::BoardSimConfig config;
  config.passcode = kPasscode;
  config.runSeconds = 60;
  config.frameSource = [](const boardsim::FrameRequest& request, boardsim::AccessUnit& out) {
    out.bytes = {0, 0, 0, 1, static_cast<uint8_t>(request.idrRequired ? 0x65 : 0x41), 0x88, 0x84};
    out.idr = request.idrRequired;
    return true;
  };
  return config;
}

struct RefusalCase {
  const char* name;
  int httpStatus;
  bool closedPort;
  int expectedType;
};

TEST(QZCCUQZControlBoardSimTest, RefusedOrUnreachableServerEndsTheSessionWithItsNotification) {
  const RefusalCase cases[] = {
      {"401", 401, false, QZCCU_UI_EVENT_TYPE_AUTH_FAILURE},
      {"202", 202, false, QZCCU_UI_EVENT_TYPE_INVALID_SESSION},
      {"503", 503, false, QZCCU_UI_EVENT_TYPE_MAX_PARTICIPANT},
      {"501", 501, false, QZCCU_UI_EVENT_TYPE_SERVER_INCOMPATIBLE},
      {"406", 406, false, QZCCU_UI_EVENT_TYPE_CLIENT_INCOMPATIBLE},
      {"500 while connecting", 500, false, QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE},
      {"closed port", 200, true, QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE},
  };
  setConfig("QZ_APP_PASSWORD", kPasscode);
  setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.clear();
    boardsim::BoardSimConfig config;
    config.passcode = kPasscode;
    config.runSeconds = 60;
    config.sessionFaults.statusCode = c.httpStatus;
    config.sessionFaults.closedPort = c.closedPort;
    boardsim::BoardSim sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(error)) << error;
    pointAt(sim);

    control->start();
    ASSERT_TRUE(recorder.waitFor(c.expectedType)) << "types seen: " << recorder.types().size();
    EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
    EXPECT_EQ(recorder.types(), std::vector<int>{c.expectedType});
    if (!c.closedPort) {
      EXPECT_EQ(sim.countEvents("session-request"), 1u);
    }
    sim.stop();
  }
}

TEST(QZCCUQZControlBoardSimTest, CastDeliversFramesAndStops) {
  setConfig("QZ_APP_PASSWORD", kPasscode);
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  boardsim::BoardSimConfig config = castConfig();
  boardsim::BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  pointAt(sim);

  control->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->isCasting(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS));
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.frames().size() >= 3; }, std::chrono::seconds(10)));
  EXPECT_EQ(recorder.frames()[0], std::string("\0\0\0\1\x65\x88\x84", 7));  // the first frame is the IDR
  control->stop();
  EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
}

TEST(QZCCUQZControlBoardSimTest, BoardLostMidCastIsRetriedThenReportedAfterTheLimit) {
  qzstandin::LogFile log;
  setConfig("QZ_APP_PASSWORD", kPasscode);
  setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  control->setRetryCondition(3);
  qzstandin::Recorder recorder;
  auto sim = std::make_unique<boardsim::BoardSim>(castConfig());
  std::string error;
  ASSERT_TRUE(sim->start(error)) << error;
  pointAt(*sim);
  control->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->isCasting(); }, std::chrono::seconds(10)));

  const auto lost = std::chrono::steady_clock::now();
  sim->stop();
  sim.reset();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_RECONNECTING; }));
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE) == 1; },
                                std::chrono::seconds(20)));
  EXPECT_GE(std::chrono::steady_clock::now() - lost, std::chrono::milliseconds(2500));
  EXPECT_EQ(control->getConnectionState(), QZCCU_STATE_IDLE);
  ASSERT_TRUE(log.waitForText("[Connect] Reconnection time out"));
  EXPECT_GE(log.count("[Connect] Reconnection start"), 3u);  // the reconnection and its retries
}

}  // namespace
