/*
 * Checks how client and engine clocks are brought together, on three levels: the arithmetic on
 * samples and results, the conversions that use the time difference held in cm_env, and the agent
 * that measures this difference over sockets. The agent tests put an engine and its communicator
 * record into cm_env, start the agent and then poll the reports its callback leaves in a locked
 * list. The callback has no context argument, so a static pointer leads it to the list of the
 * running fixture. The engine side is a board simulator or a bare listener, and its port must be
 * known before the record is stored.
 */
#include "client_common/cm_timesync.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/cm_result.h"
#include "client_common/cm_tcpcon.h"
#include "client_common/qzpi.h"
#include "tests/client_common/EngineSim.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"
#include "tools/board-sim/QztpWire.h"

namespace {

using std::chrono::milliseconds;

using enginesim::kCastId;
using enginesim::kConnectId;

// Client time in milliseconds, used as the yardstick for engine times in the tests below.
uint64_t clientNow() {
  uint64_t now = 0;
  qzpi_time(&now);
  return now;
}

// Samples whose offsets after the dropped first one are `offsets` (t1 = t4 and t2 = t3).
std::vector<CM_TimeSyncSample> samplesWithOffsets(const std::vector<int64_t>& offsets) {
  std::vector<CM_TimeSyncSample> samples;
  // This sample alone has an offset of 999999 - 1000 = 998999, so a calculation that failed to
  // drop it would miss the expected values by far.
  samples.push_back({1000, 999999, 999999, 1000});  // dropped
  uint64_t clock = 2000;
  for (int64_t offset : offsets) {
    // A negative offset wraps when cast, and the unsigned addition wraps back: 2000 with offset
    // -200 gives 1800. The clock starts at 2000 so that the offsets used here do not push the
    // engine time below zero.
    const uint64_t engine = clock + static_cast<uint64_t>(offset);
    samples.push_back({clock, engine, engine, clock});
    clock += 10;
  }
  return samples;
}

TEST(cm_timesyncResultTest, OffsetIsTheMeanOfTheSamplesNearTheMean) {
  struct Case {
    const char* name;
    std::vector<int64_t> offsets;
    int64_t expected;
  };
  // In the first row the plain mean is 900 / 5 = 180, so 100 comes out only if 500 is left out and
  // 400 / 4 is taken. The row with -3 and -4 pins the rounding: -7 / 2 is -3 in integer division,
  // not -4.
  const Case cases[] = {
      {"outlier rejected", {100, 101, 99, 100, 500}, 100},          {"equal offsets all count", {50, 50, 50}, 50},
      {"negative offsets", {-200, -202, -201, -199}, -200},         {"integer mean toward zero", {-3, -4}, -3},
      {"large engine clock", {1000000, 1000002, 1000001}, 1000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CM_TimeSyncSample> samples = samplesWithOffsets(c.offsets);
    EXPECT_EQ(cm_timesync_computeOffset(samples.data(), static_cast<uint16_t>(samples.size())), c.expected);
  }
}

TEST(cm_timesyncResultTest, OffsetHalvesEachSumOfTimes) {
  // (3 + 4) / 2 - (1 + 2) / 2 = 3 - 1 with unsigned halving, the same for every sample.
  const CM_TimeSyncSample samples[] = {{0, 0, 0, 0}, {1, 3, 4, 2}, {1, 3, 4, 2}, {1, 3, 4, 2}};
  EXPECT_EQ(cm_timesync_computeOffset(samples, 4), 2);
}

TEST(cm_timesyncResultTest, DriftFromTwoResults) {
  struct Case {
    CM_TimeSyncResult previous;
    CM_TimeSyncResult latest;
    double expected;
  };
  // Each result is a reference time followed by an offset. A previous reference of 0 means there
  // is no earlier result to compare with, and equal references would divide by zero; both must
  // give 0.0 instead of a slope.
  const Case cases[] = {
      {{0, 0}, {5000, 100}, 0.0},         // first result
      {{1000, 100}, {3000, 104}, 0.002},  // (104 - 100) / (3000 - 1000)
      {{1000, 100}, {3000, 96}, -0.002},
      {{3000, 100}, {3000, 200}, 0.0},  // not later
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(cm_timesync_computeDrift(&c.previous, &c.latest), c.expected);
}

// A change of offset faster than a clock can drift is a step: the previous coefficient stays.
TEST(cm_timesyncResultTest, AClockStepKeepsThePreviousCoefficient) {
  struct Case {
    const char* name;
    CM_TimeSyncResult latest;
    double previousCoefficient;
    double expected;
  };
  const CM_TimeSyncResult previous = {1000, 100};
  // The slope decides: 30 ms in 30000 ms is 0.001 and still counts as drift, while 400 ms in the
  // same time is about 0.0133 in either direction and counts as a step. After a step the third
  // value of the row comes back unchanged, which is 0.0 when no drift was known before.
  const Case cases[] = {
      {"real drift", {31000, 103}, 0.0, 0.0001},                     // 3 ms in 30 s
      {"largest drift", {31000, 130}, 0.0, 0.001},                   // 30 ms in 30 s
      {"step forward, no coefficient yet", {31000, 500}, 0.0, 0.0},  // +400 ms in 30 s
      {"step back", {31000, -300}, 0.00002, 0.00002},
      {"step after real drift", {31000, 500}, 0.00005, 0.00005},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(cm_timesync_chooseDrift(&previous, &c.latest, c.previousCoefficient), c.expected) << c.name;
  }
}

TEST(cm_timesyncResultTest, ConversionsApplyOffsetAndDrift) {
  // Reference 0 with offset 0 stands for no measurement, and both directions then return their
  // input.
  const CM_TimeSyncResult none = {0, 0};
  EXPECT_EQ(cm_timesync_clientToEngine(12345, &none, 0.0), 12345u);
  EXPECT_EQ(cm_timesync_engineToClient(12345, &none, 0.0), 12345u);
  const CM_TimeSyncResult result = {10000, 500};
  EXPECT_EQ(cm_timesync_engineToClient(20500, &result, 0.0), 20000u);
  EXPECT_EQ(cm_timesync_clientToEngine(20000, &result, 0.0), 20500u);
  // 10000 ms after the reference, a drift of 0.001 adds 10 ms.
  EXPECT_EQ(cm_timesync_clientToEngine(20000, &result, 0.001), 20510u);
  // The offset comes off first and the drift is then taken from the distance to the reference.
  // 20500 - 500 = 20000 is 10000 ms after it, so 10 ms are taken off; 5500 - 500 = 5000 is 5000 ms
  // before it, so 5 ms are added.
  EXPECT_EQ(cm_timesync_engineToClient(20500, &result, 0.001), 19990u);
  EXPECT_EQ(cm_timesync_engineToClient(5500, &result, 0.001), 5005u);
}

TEST(cm_timesyncTest, WithoutAResultEngineTimeIsClientTime) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  EXPECT_EQ(cm_timesync_convertETimeToCTime(123456789), 123456789u);
  // The engine time is read between two client readings, so without an offset it has to lie
  // between them.
  uint64_t before = clientNow();
  uint64_t engineNow = cm_timesync_getCurrentETime();
  EXPECT_GE(engineNow, before);
  EXPECT_LE(engineNow, clientNow());
}

TEST(cm_timesyncTest, ConversionUsesTheActiveEnginesTimeDifference) {
  ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
  ASSERT_EQ(cm_env_addEngineInfo(1, kCastId, "c", "127.0.0.1", nullptr, nullptr), CM_RESULT_OK);
  ASSERT_EQ(cm_env_setActiveEngine(kCastId), CM_RESULT_OK);
  // For the first row, 2500 - 500 = 2000 is 1000 ms past the reference, and 1000 * 0.01 = 10 ms
  // come off, which leaves 1990. The last row carries a coefficient of 0.5 that would shift the
  // result by more than a second if it were used without a reference time.
  struct Row {
    uint64_t reference;
    int64_t offset;
    double coefficient;
    uint64_t engineTime;
    uint64_t clientTime;
  } rows[] = {
      {1000, 500, 0.01, 2500, 1990},  // after the reference: the drift is taken off
      {1000, 500, 0.01, 1000, 505},   // before it: the drift is added
      {1000, 500, 0.0, 2500, 2000},   // no drift measured: the offset only
      {0, -300, 0.5, 2500, 2800},     // no reference time: the offset only
  };
  for (const Row& row : rows) {
    ASSERT_EQ(cm_env_setTimeDifference(kCastId, row.reference, row.offset, row.coefficient), CM_RESULT_OK);
    EXPECT_EQ(cm_timesync_convertETimeToCTime(row.engineTime), row.clientTime) << row.engineTime;
  }
  ASSERT_EQ(cm_env_setTimeDifference(kCastId, clientNow(), 5000, 0.0), CM_RESULT_OK);
  uint64_t engineNow = cm_timesync_getCurrentETime();
  // The client clock is read after the engine time, so it may have moved on; the lower bound
  // leaves one second for that. The upper bound needs no slack, because a later client reading
  // only raises it.
  EXPECT_GE(engineNow, clientNow() + 4000);
  EXPECT_LE(engineNow, clientNow() + 5000);
}

// What the agent reported, in order.
struct Reports {
  struct Report {
    std::string castId;
    int code;
    uint32_t sequences;
  };
  // Guards the list, which the agent's callback fills while the test reads it.
  std::mutex lock;
  std::vector<Report> list;

  // The list that onResult writes to. SetUp points it at the fixture's own reports before an agent
  // can start.
  static Reports* current;
  static void onResult(const char* castId, int code, uint32_t sequences) {
    std::lock_guard<std::mutex> guard(current->lock);
    current->list.push_back({castId, code, sequences});
  }
  // Hands out a copy made under the lock, so a test can walk it while further reports arrive.
  std::vector<Report> all() {
    std::lock_guard<std::mutex> guard(lock);
    return list;
  }
};
Reports* Reports::current = nullptr;

// Prepares the modules the agent depends on, and stops the agent and the simulator afterwards. A
// test calls startSim or sets the port by hand first, then registerEngine, then starts the agent.
class cm_timesyncAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data_.path());
    // Sets the deadline to 1500 ms; the failure tests below measure their times against this
    // value.
    qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
    ASSERT_EQ(cm_env_initialize(), 0);
    ASSERT_EQ(cm_qztpconv_initialize(), 0);
    ASSERT_EQ(cm_tcpcon_initialize(), 0);
    Reports::current = &reports_;
    std::memset(&info_, 0, sizeof info_);
    std::strcpy(info_.castId, kCastId);
    std::strcpy(info_.connectId, kConnectId);
    std::strcpy(info_.engineAddress, "127.0.0.1");
  }
  void TearDown() override {
    // The agent is stopped while its simulator still runs. A test that stops agent_ itself must
    // set it to null, or it would be stopped a second time here.
    if (agent_) {
      EXPECT_EQ(cm_timesync_stopAgent(agent_), 0);
    }
    if (sim_) sim_->stop();
  }

  // Stores the engine, makes it the active one and hands over info_ as its communicator record.
  // Whatever a test wants in info_, above all the port, has to be there before this call.
  void registerEngine(uint16_t count, uint16_t spanSec) {
    CM_EnvConnectionInfo connection{};
    connection.timeSyncCount = count;
    connection.timeSyncSpanSec = spanSec;
    CM_EnvEngineIdentity engine{};
    engine.castType = 1;
    std::strcpy(engine.castId, kCastId);
    std::strcpy(engine.connectId, kConnectId);
    std::strcpy(engine.engineAddress, info_.engineAddress);
    ASSERT_EQ(cm_env_setConnectionInfo(&connection, &engine), 0);
    ASSERT_EQ(cm_env_setActiveEngine(kCastId), 0);
    ASSERT_EQ(cm_env_setEngineCommunicatorInfo(kCastId, &info_), 0);
  }
  void startSim(boardsim::BoardSimConfig config) {
    sim_ = enginesim::start(std::move(config), &info_);
    ASSERT_NE(sim_, nullptr);
  }
  // Counts the connections whose request header has the normal type. Refused attempts count too,
  // which lets the retry test measure the rate.
  size_t normalSockets() const {
    size_t count = 0;
    for (const boardsim::HeaderRecord& record : sim_->headers()) count += record.header.type == boardsim::kNormal;
    return count;
  }
  bool reported(int code) {
    for (const Reports::Report& report : reports_.all()) {
      if (report.code == code) return true;
    }
    return false;
  }

  qztest::TempDir data_;
  CM_EngineCommunicatorInfo info_;
  // Reports::current points at this member, so the agent has to be stopped before the fixture is
  // destroyed.
  Reports reports_;
  CM_TimeSyncAgent* agent_ = nullptr;
  std::unique_ptr<boardsim::BoardSim> sim_;
};

TEST_F(cm_timesyncAgentTest, MissingArgumentsAreRefused) {
  EXPECT_EQ(cm_timesync_startAgent(nullptr, Reports::onResult, &agent_), -2);
  EXPECT_EQ(cm_timesync_startAgent(kCastId, nullptr, &agent_), -2);
  EXPECT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, nullptr), -2);
  // The arguments are complete here, but registerEngine has not run, so the failure is -1 and not
  // the -2 for a missing argument.
  EXPECT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), -1);  // no communicator record
  EXPECT_EQ(cm_timesync_stopAgent(nullptr), -2);
  // Keeps TearDown from stopping an agent that never started, whatever the refused calls left in
  // the pointer.
  agent_ = nullptr;
}

TEST_F(cm_timesyncAgentTest, TooFewSamplesOrTooShortASpanFallBack) {
  struct Case {
    uint16_t count;
    uint16_t spanSec;
    uint16_t samples;
    uint32_t pauseMillis;
  };
  // Three samples and 30 seconds are the smallest values accepted. If either is below that, both
  // are replaced, so a count of 3 with 29 seconds gives 11 samples and 120000 ms. Accepted spans
  // are turned into milliseconds, 30 into 30000.
  const Case cases[] = {{2, 30, 11, 120000}, {3, 29, 11, 120000}, {3, 30, 3, 30000}, {20, 600, 20, 600000}};
  for (const Case& c : cases) {
    registerEngine(c.count, c.spanSec);
    CM_TimeSyncAgent* agent = nullptr;
    ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent), 0);
    EXPECT_EQ(agent->samplesPerSequence, c.samples);
    EXPECT_EQ(agent->pauseMillis, c.pauseMillis);
    EXPECT_EQ(cm_timesync_stopAgent(agent), 0);
  }
}

TEST_F(cm_timesyncAgentTest, EngineClockOffsetIsMeasuredWithinAFewMilliseconds) {
  boardsim::BoardSimConfig config;
  // An offset this large cannot be mistaken for network delay or for a result that was never
  // stored.
  config.engineClockOffsetMs = 1000000;
  startSim(config);
  registerEngine(5, 30);
  ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return !reports_.all().empty(); }));
  const Reports::Report first = reports_.all()[0];
  EXPECT_EQ(first.castId, kCastId);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.sequences, 1u);
  uint64_t reference = 0;
  int64_t offset = 0;
  // Starts at a value the check below rejects, so the 0.0 must have been written by the call. A
  // first result has no earlier one to give a drift.
  double drift = 1.0;
  ASSERT_EQ(cm_env_getActiveTimeDifference(&reference, &offset, &drift), 0);
  EXPECT_NEAR(static_cast<double>(offset), 1000000.0, 5.0);
  EXPECT_EQ(drift, 0.0);
  EXPECT_GT(reference, 0u);
  // Five samples make the sequence, and the 30 second pause after it keeps further sockets out of
  // this count.
  EXPECT_EQ(normalSockets(), 5u);  // a fresh socket per sample
  const uint64_t engineNow = cm_timesync_getCurrentETime();
  EXPECT_NEAR(static_cast<double>(engineNow), static_cast<double>(clientNow() + 1000000), 5.0);
  EXPECT_NEAR(static_cast<double>(cm_timesync_convertETimeToCTime(engineNow)), static_cast<double>(clientNow()), 5.0);
}

TEST_F(cm_timesyncAgentTest, AnEngineThatNeverAnswersFailsAtTheDeadline) {
  boardsim::BoardSimConfig config;
  config.engineFaults.withholdTimeSyncAnswer = true;
  startSim(config);
  registerEngine(3, 30);
  // Taken before the start, so the measured time cannot come out shorter than the agent's own
  // deadline.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return reported(-1010); }, milliseconds(8000)));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(1500));
  EXPECT_EQ(reports_.all().size(), 1u);
}

TEST_F(cm_timesyncAgentTest, ARefusingEngineIsRetriedAtABoundedRate) {
  boardsim::BoardSimConfig config;
  config.engineFaults.refuseType = boardsim::kNormal;
  startSim(config);
  registerEngine(3, 30);
  ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return reported(-1010); }, milliseconds(8000)));
  // About one attempt per 100 ms pause over the 1.5 s deadline.
  EXPECT_GE(normalSockets(), 3u);
  // 1500 ms at one attempt per 100 ms gives about 15 attempts. The bounds leave room for a slow
  // machine but still catch a loop that retries without a pause.
  EXPECT_LE(normalSockets(), 30u);
}

TEST_F(cm_timesyncAgentTest, StopDuringAPendingConnectReturnsCleanly) {
  // With a backlog of 0 and the accept queue filled, a further connect stays pending instead of
  // succeeding or being refused.
  qztest::LoopbackListener listener(0);
  const std::vector<int> queued = listener.fillAcceptQueue();
  ASSERT_FALSE(queued.empty());
  info_.enginePort = listener.port();
  registerEngine(3, 30);
  ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), 0);
  std::this_thread::sleep_for(milliseconds(200));  // the agent is inside its connect now
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cm_timesync_stopAgent(agent_), 0);
  agent_ = nullptr;
  // The pending connect gives up on the stop instead of running into its 5 s bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
  // A stop is not a network failure, so it must not be reported as one.
  EXPECT_FALSE(reported(-1010));
  for (int waiting : queued) ::close(waiting);
}

// Reads exactly `size` bytes within `limitMs`: false when they did not come.
bool readExactly(int fd, uint8_t* into, size_t size, int limitMs = 5000) {
  size_t got = 0;
  while (got < size) {
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, limitMs) != 1) return false;
    const ssize_t n = ::recv(fd, into + got, size - got, 0);
    // A result of 0 means the peer has closed the connection, so a stream that ends early also
    // gives false.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Answers one time-sync request on a fresh socket with a stray answer, the right one twice, and
// the terminate: only one of them may count as a sample.
void answerWithStrays(const qztest::LoopbackListener& listener) {
  const int fd = listener.accept();
  // A failing ASSERT leaves only this helper, not the calling test, which then runs into its own
  // checks.
  ASSERT_GE(fd, 0);
  uint8_t head[boardsim::kRequestHeaderSize];
  ASSERT_TRUE(readExactly(fd, head, sizeof head));
  boardsim::RequestHeader header;
  std::string fault;
  ASSERT_TRUE(boardsim::parseRequestHeader(head, header, fault)) << fault;
  std::vector<uint8_t> request(header.payloadLength);
  ASSERT_TRUE(readExactly(fd, request.data(), request.size()));
  // The request id lies big-endian in bytes 6 to 9 of the payload, and an answer counts only if it
  // carries the same id.
  const uint32_t requestId = static_cast<uint32_t>(request[6] << 24 | request[7] << 16 | request[8] << 8 | request[9]);
  std::vector<uint8_t> answer = boardsim::responseHeader(false);
  // The first id belongs to no request; the next two are the right answer and its duplicate.
  for (uint32_t id : {requestId + 1000, requestId, requestId}) {
    const std::vector<uint8_t> payload = boardsim::timeSyncResponse(id, 5000, 5000);
    answer.insert(answer.end(), payload.begin(), payload.end());
  }
  const std::vector<uint8_t> end = boardsim::terminatePayload();
  answer.insert(answer.end(), end.begin(), end.end());
  // The answers and the terminate go out in one piece, so the duplicate is already on its way when
  // the client handles the first match.
  ASSERT_EQ(::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL), static_cast<ssize_t>(answer.size()));
  uint8_t sink[64];
  readExactly(fd, sink, sizeof sink, 2000);  // until the client closes this socket
  ::close(fd);
}

TEST_F(cm_timesyncAgentTest, StrayAndDuplicateAnswersAreNotSamples) {
  qztest::LoopbackListener listener;
  info_.enginePort = listener.port();
  registerEngine(3, 30);
  ASSERT_EQ(cm_timesync_startAgent(kCastId, Reports::onResult, &agent_), 0);
  answerWithStrays(listener);
  answerWithStrays(listener);
  // If duplicates counted, two sockets would already have given four samples, and a sequence of
  // three would have been reported.
  EXPECT_TRUE(reports_.all().empty());  // two sockets gave two samples, not a sequence of three
  answerWithStrays(listener);
  ASSERT_TRUE(qztest::waitUntil([&] { return !reports_.all().empty(); }));
  EXPECT_EQ(reports_.all()[0].code, 0);
  EXPECT_EQ(reports_.all()[0].sequences, 1u);
}

}  // namespace
