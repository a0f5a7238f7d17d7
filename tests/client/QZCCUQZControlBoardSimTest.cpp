// The control unit on the whole engine as far as it goes, against the board simulator's QZ
// server on loopback: every refusal and an unreachable server or engine end the session with
// the matching UI notification; a cast the board ends, a board lost mid-cast, and a
// reconnection that is refused or stopped.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// A port on `address` that nothing listens on (bound once, then closed).
uint16_t closedPort(const std::string& address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(address == "127.0.0.2" ? 0x7F000002 : 0x7F000001);
  socklen_t length = sizeof where;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) == 0) {
    port = ntohs(where.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

// Engine connections the client opened and has not closed yet.
int engineConnectionsOpen(const boardsim::BoardSim& sim) {
  int open = 0;
  for (const boardsim::SimEvent& event : sim.events()) {
    if (event.detail.rfind("engine", 0) != 0) continue;
    if (event.kind == "open") ++open;
    if (event.kind == "close") --open;
  }
  return open;
}

// Casts against `sim` until the control is casting.
void startCasting(QZCCUQZControl* control, const boardsim::BoardSim& sim) {
  pointAt(sim);
  control->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->isCasting(); }, std::chrono::seconds(10)));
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

// The engine keeps trying to connect for the error judgement time before it reports.
TEST(QZCCUQZControlBoardSimTest, AnEngineThatCannotBeReachedEndsTheSession) {
  qzstandin::LogFile log;
  setConfig("QZ_APP_PASSWORD", kPasscode);
  setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  boardsim::BoardSim sim(castConfig());
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  pointAt(sim);
  const uint16_t nowhere = closedPort(sim.config().engineAddress);
  ASSERT_NE(nowhere, 0);
  setConfig("QZ_ENGINE_PORT", std::to_string(nowhere));

  control->start();
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE) == 1; },
                                std::chrono::seconds(20)));
  EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
  EXPECT_EQ(recorder.types(), std::vector<int>{QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE});
  EXPECT_EQ(sim.countEvents("session-request"), 1u);
  EXPECT_TRUE(log.waitForText("QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR"));
}

TEST(QZCCUQZControlBoardSimTest, ACastTheBoardEndsEndsTheSession) {
  setConfig("QZ_APP_PASSWORD", kPasscode);
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  boardsim::BoardSimConfig config = castConfig();
  config.engineFaults.castEndAfterMs = 300;
  boardsim::BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  startCasting(control, sim);

  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_CAST_FINISHED));
  EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CAST_FINISHED), 1);
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE), 0);
  // The client ended its side too: it closed every connection it had opened to the engine.
  EXPECT_TRUE(qztest::waitUntil([&] { return engineConnectionsOpen(sim) == 0; }));
}

// Casts against a board that is then lost, until the control is reconnecting. `lost` receives
// the lost board's configuration with its ports, so that a board may come back on them.
void castAndLoseTheBoard(QZCCUQZControl* control, boardsim::BoardSimConfig& lost) {
  setConfig("QZ_APP_PASSWORD", kPasscode);
  setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
  control->setRetryCondition(20);
  auto sim = std::make_unique<boardsim::BoardSim>(castConfig());
  std::string error;
  ASSERT_TRUE(sim->start(error)) << error;
  startCasting(control, *sim);
  lost = sim->config();
  lost.serverPort = sim->serverPort();
  lost.enginePort = sim->enginePort();
  sim->stop();
  sim.reset();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_RECONNECTING; }));
}

// The board comes back on the same ports, but refuses the passcode: the reconnection ends at once.
TEST(QZCCUQZControlBoardSimTest, AReconnectionTheBoardRefusesEndsWithTheRefusal) {
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  boardsim::BoardSimConfig refusing;
  ASSERT_NO_FATAL_FAILURE(castAndLoseTheBoard(control, refusing));
  refusing.sessionFaults.statusCode = 401;
  boardsim::BoardSim back(refusing);
  std::string error;
  ASSERT_TRUE(back.start(error)) << error;
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_AUTH_FAILURE, 1));
  EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE), 0);
  EXPECT_EQ(back.countEvents("session-request"), 1u);
}

TEST(QZCCUQZControlBoardSimTest, StopDuringAReconnectionEndsItWithoutANotification) {
  qzstandin::LogFile log;
  QZCCUQZControl* control = QZCCUQZControl::getInstance();
  qzstandin::Recorder recorder;
  boardsim::BoardSimConfig lost;
  ASSERT_NO_FATAL_FAILURE(castAndLoseTheBoard(control, lost));
  ASSERT_TRUE(
      qztest::waitUntil([&] { return log.count("[Connect] Reconnection start") >= 2; }, std::chrono::seconds(20)));

  control->stop();
  ASSERT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
  // Everything the engine raised before its disconnect is handled before this marker.
  QZCCUQZControl::pushEvent(new QZCCUNotificationEvent(QZCCU_NOTIFICATION_SYSTEM_ERROR, QZCCU_DETAIL_NONE));
  ASSERT_TRUE(recorder.waitFor(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR));
  EXPECT_EQ(recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_FAILURE), 0);
  EXPECT_EQ(control->getConnectionState(), QZCCU_STATE_IDLE);
}

}  // namespace
