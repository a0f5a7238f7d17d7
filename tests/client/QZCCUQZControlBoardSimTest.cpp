// The control unit on the whole engine as far as it goes, against the board simulator's QZ
// server on loopback: every refusal and an unreachable server end the session with the
// matching UI notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "tests/client/standin/QZCCUListenerRecorder.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

using namespace qz_client;

namespace {

const char kPasscode[] = "board-pass";

void setConfig(const char* name, const std::string& value) {
  QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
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
    setConfig("QZ_SERVER_ADDRESS", config.serverAddress);
    setConfig("QZ_SERVER_PORT", std::to_string(sim.serverPort()));

    control->start();
    ASSERT_TRUE(recorder.waitFor(c.expectedType)) << "types seen: " << recorder.types().size();
    EXPECT_TRUE(qztest::waitUntil([&] { return control->getConnectionState() == QZCCU_STATE_IDLE; }));
    EXPECT_EQ(recorder.types(), std::vector<int>{c.expectedType});
    if (!c.closedPort) EXPECT_EQ(sim.countEvents("session-request"), 1u);
    sim.stop();
  }
}

}  // namespace
