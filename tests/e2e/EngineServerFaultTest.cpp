// The engine's session with the server, end to end: the server's faults reach the application as
// one notification each, and sessions ended at any point of the answer wait leave nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client_common/qzccm_client.h"
#include "tests/e2e/EngineSession.h"
#include "tests/support/TestSupport.h"

namespace {

using std::chrono::milliseconds;

// The tests connect by themselves after startSim, because here the connection is meant to fail or
// to be cut short. The shared EngineRecord is emptied before each test, so counts and list
// positions refer to that test alone.
class EngineServerFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { qze2e::EngineRecord::instance().clear(); }

  void startSim(const boardsim::BoardSimConfig& config) {
    std::string error;
    ASSERT_TRUE(session_.startSim(config, error)) << error;
  }

  static size_t count(int status) { return qze2e::EngineRecord::instance().countNotifications(status); }

  qze2e::EngineSession session_;
};

TEST_F(EngineServerFaultTest, EachServerFaultGivesItsOneNotification) {
  // Each row sets one fault and names the single notification it must cause. For an HTTP status
  // the result is the status itself; a closed port and a missing answer share one notification and
  // differ by result, -1010 against -1011.
  const struct {
    const char* name;
    void (*fault)(boardsim::SessionFaults&);
    int status;
    int result;
  } cases[] = {
      {"closed port", [](boardsim::SessionFaults& f) { f.closedPort = true; }, QZ_CAST_NOTIFY_SERVER_CONNECT_ERR,
       -1010},
      {"status 401", [](boardsim::SessionFaults& f) { f.statusCode = 401; }, QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 401},
      {"status 503", [](boardsim::SessionFaults& f) { f.statusCode = 503; }, QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 503},
      {"no answer", [](boardsim::SessionFaults& f) { f.noAnswer = true; }, QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, -1011},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
    c.fault(config.sessionFaults);
    ASSERT_NO_FATAL_FAILURE(startSim(config));
    ASSERT_EQ(session_.connect(), 0);
    ASSERT_TRUE(qze2e::EngineRecord::instance().waitForNotification(c.status, 1, milliseconds(8000)));
    std::this_thread::sleep_for(milliseconds(300));  // room for a second, wrong notification
    const std::vector<qze2e::Notification> seen = qze2e::EngineRecord::instance().notifications();
    // Exactly the connect start and the fault. This is an ASSERT because the lines below index
    // both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].status, QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START);
    EXPECT_EQ(seen[1].status, c.status);
    EXPECT_EQ(seen[1].result, c.result);
    EXPECT_EQ(session_.sendCommand("after the fault"), -12);
    // A failed session is still disconnected before the next case connects with the same object.
    // Clearing the record keeps the count of two valid for that case.
    EXPECT_EQ(session_.disconnect(), 0);
    session_.stopSim();
    qze2e::EngineRecord::instance().clear();
  }
}

// Answers nested far deeper than any session answer: one that fits the answer buffer reaches the
// parse, one of 200,000 levels does not fit. Both are malformed answers, and nothing crashes.
TEST_F(EngineServerFaultTest, DeeplyNestedAnswersAreMalformed) {
  // The body is twice the depth in bytes, opening and closing brackets: 7,800 for the first and
  // 400,000 for the second.
  for (size_t depth : {3900, 200000}) {
    SCOPED_TRACE(depth);
    boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
    config.answerBody = std::string(depth, '[') + std::string(depth, ']');
    ASSERT_NO_FATAL_FAILURE(startSim(config));
    ASSERT_EQ(session_.connect(), 0);
    ASSERT_TRUE(
        qze2e::EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR, 1, milliseconds(8000)));
    // The same result as for a closed port, and not the -1011 of a missing answer: the answer did
    // arrive but was unusable.
    EXPECT_EQ(qze2e::EngineRecord::instance().notifications().back().result, -1010);
    EXPECT_EQ(count(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED), 0u);
    EXPECT_EQ(session_.disconnect(), 0);
    session_.stopSim();
    qze2e::EngineRecord::instance().clear();
  }
}

TEST_F(EngineServerFaultTest, WrongPasscodeIsAnswered401) {
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  // Only the simulator's passcode changes, so the one the client sends no longer matches. The 401
  // thus comes from the passcode check and not from a status set through sessionFaults.
  config.passcode = "another";
  ASSERT_NO_FATAL_FAILURE(startSim(config));
  ASSERT_EQ(session_.connect(), 0);
  ASSERT_TRUE(
      qze2e::EngineRecord::instance().waitForNotification(QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR, 1, milliseconds(5000)));
  EXPECT_EQ(qze2e::EngineRecord::instance().notifications().back().result, 401);
  EXPECT_EQ(count(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED), 0u);
}

TEST_F(EngineServerFaultTest, SessionsEndedDuringTheAnswerWaitLeaveNoThreadOrDescriptor) {
  const int descriptors = qze2e::openDescriptorCount();
  const int threads = qze2e::threadCount();
  boardsim::BoardSimConfig config = qze2e::EngineSession::simConfig();
  // With no answer coming, each session stays in the answer wait until it is disconnected.
  config.sessionFaults.noAnswer = true;
  ASSERT_NO_FATAL_FAILURE(startSim(config));
  for (int cycle = 0; cycle < 20; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(session_.connect(), 0);
    // Even cycles end after the request has arrived, odd ones possibly before it was sent. Only
    // the even ones guarantee a request, so cycle 18 can ask for no more than 10.
    if (cycle % 2 == 0) {
      ASSERT_TRUE(session_.sim()->waitForEvents("session-request", size_t(cycle / 2 + 1), milliseconds(5000)));
    }
    // Varies the moment of the disconnect between 0 and 49 ms: cycle 1 waits 7 ms, cycle 7 waits
    // 49 and cycle 8 wraps round to 6.
    std::this_thread::sleep_for(milliseconds(cycle * 7 % 50));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session_.disconnect(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
  }
  // The record is not cleared inside the loop, so this covers all twenty sessions: ending the wait
  // on purpose must not be reported as a connect error.
  EXPECT_EQ(count(QZ_CAST_NOTIFY_SERVER_CONNECT_ERR), 0u);
  // One request from each of the ten even cycles; odd cycles may add more.
  EXPECT_GE(session_.sim()->countEvents("session-request"), 10u);
  session_.stopSim();
  EXPECT_TRUE(qztest::waitUntil([&] { return qze2e::threadCount() == threads; })) << qze2e::threadCount();
  // Compared once, without polling, after the thread count has settled.
  EXPECT_EQ(qze2e::openDescriptorCount(), descriptors);
}

}  // namespace
