/*
 * Starts a BoardSim inside the test process and talks to its session port over real loopback
 * connections. Each test adjusts baseConfig(), starts the simulator and sends a request built by
 * the session fixtures; ask() and statusOf() turn the reply into a status, head and body. What
 * cannot be seen on the wire is checked through the simulator's event counts. The cases cover good
 * and bad requests, configured faults, outages switched on and off during a run, and the end of
 * the run time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/TestSupport.h"
#include "tests/tools/board-sim/SessionFixtures.h"
#include "tests/tools/board-sim/TestPeer.h"
#include "tools/board-sim/BoardSim.h"
#include "tools/board-sim/SessionRequest.h"

namespace boardsim {
namespace {

using simtest::TestPeer;

BoardSimConfig baseConfig() {
  BoardSimConfig config;
  config.passcode = "1234";
  config.runSeconds = 60;
  return config;
}

// A status of 0 stands for no usable answer: the connect or send failed, or the reply was not a
// complete HTTP/1.1 head.
struct Answer {
  int status = 0;
  std::string head;
  std::string body;
};

Answer parseAnswer(const simtest::Bytes& bytes) {
  Answer answer;
  const std::string text(bytes.begin(), bytes.end());
  const size_t end = text.find("\r\n\r\n");
  if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return answer;
  // "HTTP/1.1 " is 9 characters long, so in "HTTP/1.1 401 ..." the three digits start at index 9.
  answer.status = std::stoi(text.substr(9, 3));
  answer.head = text.substr(0, end);
  // The four bytes of the blank line belong to neither head nor body; a test that needs the full
  // size adds them back.
  answer.body = text.substr(end + 4);
  return answer;
}

// Opens a new connection for each request and reads until the simulator closes it or 5 seconds
// pass.
Answer ask(BoardSim& sim, const std::string& request) {
  TestPeer peer;
  if (!peer.connectTo("127.0.0.1", sim.serverPort()) || !peer.sendText(request)) return {};
  return parseAnswer(peer.readUntilClosed(5000));
}

TEST(BoardSimSessionTest, GoldenRequestGetsTheConfiguredAnswer) {
  BoardSim sim(baseConfig());
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  const Answer answer = ask(sim, simtest::sessionRequest(simtest::goldenSessionBody()));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, sessionAnswerBody(sim.config()));
  const size_t length = answer.head.find("Content-Length: " + std::to_string(answer.body.size()));
  EXPECT_NE(length, std::string::npos);
  // Limits how far into the answer the Content-Length header may start. A missing header fails
  // here too, since npos is larger than 1024.
  EXPECT_LT(length, 1024u);
  EXPECT_LT(answer.head.size() + 4 + answer.body.size(), 8000u);
  EXPECT_EQ(sim.countEvents("session-problem"), 0u);
  EXPECT_EQ(sim.countEvents("session-request"), 1u);
}

// Each case changes one thing against the golden request. With the status left at 200, a wrong
// passcode still gets 401; with the right passcode, the configured status is sent as it is.
TEST(BoardSimSessionTest, StatusFollowsTheRequestAndTheFault) {
  struct Case {
    const char* name;
    std::string passcode;
    int statusFault;
    int expected;
  } cases[] = {
      {"wrong passcode", "9999", 200, 401},
      {"status 202", "1234", 202, 202},
      {"status 500", "1234", 500, 500},
      {"status 503", "1234", 503, 503},
  };
  for (const Case& c : cases) {
    BoardSimConfig config = baseConfig();
    config.sessionFaults.statusCode = c.statusFault;
    BoardSim sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(error)) << error;
    EXPECT_EQ(ask(sim, simtest::sessionRequest(simtest::goldenSessionBody(c.passcode))).status, c.expected) << c.name;
  }
}

TEST(BoardSimSessionTest, FaultyRequestIsAnsweredWith400AndReported) {
  BoardSim sim(baseConfig());
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  std::string body = simtest::goldenSessionBody();
  // The six characters include the quotes, so the value turns from the string "1280" into the
  // number 1280. The JSON stays well formed and only the type is wrong.
  body.replace(body.find("\"1280\""), 6, "1280");
  EXPECT_EQ(ask(sim, simtest::sessionRequest(body)).status, 400);
  EXPECT_GE(sim.countEvents("session-problem"), 1u);
}

TEST(BoardSimSessionTest, AnswerDelayHoldsTheAnswerBack) {
  BoardSimConfig config = baseConfig();
  config.sessionFaults.answerDelayMs = 400;
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  // The clock starts before the connect, so the measured time covers the whole exchange and can
  // only be longer than the delay itself.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(ask(sim, simtest::sessionRequest(simtest::goldenSessionBody())).status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400));
}

TEST(BoardSimSessionTest, NoAnswerKeepsTheConnectionOpenAndSilent) {
  BoardSimConfig config = baseConfig();
  config.sessionFaults.noAnswer = true;
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  TestPeer peer;
  ASSERT_TRUE(peer.connectTo("127.0.0.1", sim.serverPort()));
  ASSERT_TRUE(peer.sendText(simtest::sessionRequest(simtest::goldenSessionBody())));
  // The quiet period must begin after the request has been taken in; otherwise the silence could
  // just mean that the simulator had not read it yet.
  ASSERT_TRUE(sim.waitForEvents("session-request", 1));
  EXPECT_TRUE(peer.quietFor(500));
}

TEST(BoardSimSessionTest, ClosedPortRefusesConnections) {
  BoardSimConfig config = baseConfig();
  config.sessionFaults.closedPort = true;
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  // start() succeeds and a port number is reported even with the port closed. Without a real
  // number the refused connect below would prove nothing.
  ASSERT_NE(sim.serverPort(), 0);
  TestPeer peer;
  EXPECT_FALSE(peer.connectTo("127.0.0.1", sim.serverPort()));
}

// The status a session request gets; 0 when the connect is refused.
int statusOf(BoardSim& sim, const std::string& passcode = "1234") {
  // With the port open, each call makes two connections: this one, closed without sending a byte,
  // and the one in ask(). A reply that cannot be parsed also ends up as 0.
  TestPeer probe;
  if (!probe.connectTo("127.0.0.1", sim.serverPort())) return 0;
  probe.close();
  return ask(sim, simtest::sessionRequest(simtest::goldenSessionBody(passcode))).status;
}

// An outage comes either from setSessionOutage during the run or from the closedPort fault at the
// start, and setting kNone lifts both kinds. Before and after the outage the same simulator must
// answer normally.
TEST(BoardSimSessionTest, AnOutageLastsUntilItIsLifted) {
  struct Case {
    const char* name;
    bool closedAtStart;
    SessionOutage outage;
    int status;  // during the outage, for the right and a wrong passcode; 0: refused
  } cases[] = {
      {"port closed", false, SessionOutage::kClosedPort, 0},
      {"every answer 500", false, SessionOutage::kAnswer500, 500},
      {"port closed from the start", true, SessionOutage::kClosedPort, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSimConfig config = baseConfig();
    config.sessionFaults.closedPort = c.closedAtStart;
    BoardSim sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(error)) << error;
    if (!c.closedAtStart) {
      EXPECT_EQ(statusOf(sim), 200);
      ASSERT_TRUE(sim.setSessionOutage(c.outage, error)) << error;
    }
    EXPECT_EQ(statusOf(sim), c.status);
    // The wrong passcode gets the outage's status and not 401, so the outage takes precedence over
    // the passcode check.
    EXPECT_EQ(statusOf(sim, "9999"), c.status);
    ASSERT_TRUE(sim.setSessionOutage(SessionOutage::kNone, error)) << error;
    EXPECT_EQ(statusOf(sim), 200);
    // A 401 here shows that the passcode check is back in force, not merely that the port answers
    // again.
    EXPECT_EQ(statusOf(sim, "9999"), 401);
    EXPECT_EQ(sim.countEvents("outage-lifted"), 1u);
  }
}

// The call is refused before start() as well as after stop(), so an outage can be changed neither
// too early nor too late.
TEST(BoardSimSessionTest, AnOutageAfterTheRunIsRefused) {
  BoardSim sim(baseConfig());
  std::string error;
  EXPECT_FALSE(sim.setSessionOutage(SessionOutage::kClosedPort, error));
  ASSERT_TRUE(sim.start(error)) << error;
  sim.stop();
  EXPECT_FALSE(sim.setSessionOutage(SessionOutage::kNone, error));
  EXPECT_FALSE(error.empty());
}

TEST(BoardSimSessionTest, MissingKeyFaultReachesTheWire) {
  BoardSimConfig config = baseConfig();
  config.sessionFaults.missingKey = "qzEngineServerIp";
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  const Answer answer = ask(sim, simtest::sessionRequest(simtest::goldenSessionBody()));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body.find("qzEngineServerIp"), std::string::npos);
  // A second key must still be there, which shows that the fault removes the named key and not the
  // whole content.
  EXPECT_NE(answer.body.find("qzSessionId"), std::string::npos);
}

TEST(BoardSimSessionTest, MalformedBytesAreReportedAndServingGoesOn) {
  BoardSim sim(baseConfig());
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  // The first entry begins with a zero byte, so its length of 16 is given explicitly; built from a
  // plain C string it would be empty. The others are a negative length, a very large length and
  // 20000 bytes without a line end.
  const std::string garbage[] = {
      std::string("\x00\x01\x02\xff garbage\r\n\r\n", 16),
      "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
      "POST / HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
      std::string(20000, 'A'),
  };
  for (const std::string& bytes : garbage) {
    TestPeer peer;
    ASSERT_TRUE(peer.connectTo("127.0.0.1", sim.serverPort()));
    // The result is not checked, because the simulator may close the connection before all bytes
    // have been taken.
    peer.sendText(bytes);
    EXPECT_TRUE(peer.closedByPeer(12000));
  }
  // At least one problem for each of the four inputs.
  EXPECT_GE(sim.countEvents("session-problem"), 4u);
  EXPECT_EQ(ask(sim, simtest::sessionRequest(simtest::goldenSessionBody())).status, 200);
}

TEST(BoardSimSessionTest, BindsOnlyToLoopback) {
  for (const char* address : {"0.0.0.0", "10.0.0.1", "localhost", "128.0.0.1"}) {
    BoardSimConfig config = baseConfig();
    config.serverAddress = address;
    BoardSim sim(config);
    std::string error;
    EXPECT_FALSE(sim.start(error)) << address;
    EXPECT_NE(error.find("127.0.0.0/8"), std::string::npos) << address;
  }
}

TEST(BoardSimSessionTest, StopsByItselfAfterItsRunTime) {
  BoardSimConfig config = baseConfig();
  config.runSeconds = 1;
  BoardSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.start(error)) << error;
  EXPECT_TRUE(sim.running());
  // stop() is not called here: the one-second run time alone has to end the run within the 3
  // seconds allowed.
  EXPECT_TRUE(qztest::waitUntil([&] { return !sim.running(); }, std::chrono::milliseconds(3000)));
  // Its threads end on their own; the listener closes with the accept loop.
  EXPECT_TRUE(qztest::waitUntil(
      [&] {
        // Every poll uses a new peer, so an earlier successful connect cannot affect the next try.
        TestPeer peer;
        return !peer.connectTo("127.0.0.1", sim.serverPort());
      },
      std::chrono::milliseconds(3000)));
}

}  // namespace
}  // namespace boardsim
