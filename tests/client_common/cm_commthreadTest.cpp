/*
 * Runs upload, download and normal connections against an engine and checks the payloads, statuses
 * and return codes they give. The engine is either the board simulator, for whole sessions and
 * timed rotations, or a plain loopback socket, where the test decides which bytes go out together.
 * The fixture initialises the process-wide parts and fills info_; a test adjusts info_ and then
 * creates and starts its connection. Callbacks store into an Observed under its lock while the
 * test thread polls copies of it. Connections are stopped and deleted before the simulator and the
 * records go away.
 */
#include "client_common/cm_commthread.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_qztpconv.h"
#include "client_common/cm_tcpcon.h"
#include "client_common/qzpi.h"
#include "tests/client_common/EngineSim.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"
#include "tools/board-sim/QztpWire.h"

namespace {

using boardsim::Bytes;
using std::chrono::milliseconds;

using enginesim::kCastId;
using enginesim::kConnectId;

// What the connection handed to its owner, in order.
struct Observed {
  // Kind and code are kept together in arrival order, because the tests judge an ending by its
  // last two entries.
  struct Status {
    int kind;
    int code;
  };
  // Mutable so that the const readers can lock it too.
  mutable std::mutex lock;
  // Holds the type of each payload received, including those that came without a parsed form.
  std::vector<uint16_t> dataTypes;
  std::vector<uint32_t> frameSequences;
  std::vector<std::string> commands;
  std::vector<Status> statuses;
  int unparsed = 0;

  // The userData is the Observed passed to cm_commthread_create, so it has to outlive the
  // connection. The type is stored before the parsed check, which makes countType include unparsed
  // payloads.
  static void onReceive(const CM_QZTPRecvDataInfo* info) {
    auto* self = static_cast<Observed*>(info->userData);
    std::lock_guard<std::mutex> guard(self->lock);
    self->dataTypes.push_back(info->dataType);
    if (!info->parsed) {
      ++self->unparsed;
      return;
    }
    if (info->dataType == CM_QZTP_VIDEO_FRAME) self->frameSequences.push_back(info->parsed->videoFrame.sequenceNo);
    if (info->dataType == CM_QZTP_EXT_CMD_RECEIVED) {
      const auto* text = reinterpret_cast<const char*>(info->parsed->extCmd.text);
      // The text is copied by its size, so it needs no terminating NUL and may contain one.
      self->commands.emplace_back(text, info->parsed->extCmd.size);
    }
  }
  static void onStatus(const CM_QZTPConnectStatusInfo* info) {
    auto* self = static_cast<Observed*>(info->userData);
    std::lock_guard<std::mutex> guard(self->lock);
    self->statuses.push_back({info->kind, info->code});
  }

  size_t countKind(int kind) const {
    std::lock_guard<std::mutex> guard(lock);
    size_t count = 0;
    for (const Status& status : statuses) count += status.kind == kind ? 1 : 0;
    return count;
  }
  // Returns a copy, so the caller can walk the list while the connection goes on adding to it.
  std::vector<Status> statusList() const {
    std::lock_guard<std::mutex> guard(lock);
    return statuses;
  }
  size_t countType(uint16_t type) const {
    std::lock_guard<std::mutex> guard(lock);
    size_t count = 0;
    for (uint16_t seen : dataTypes) count += seen == type ? 1 : 0;
    return count;
  }
  std::vector<std::string> commandList() const {
    std::lock_guard<std::mutex> guard(lock);
    return commands;
  }
  std::vector<uint32_t> sequences() const {
    std::lock_guard<std::mutex> guard(lock);
    return frameSequences;
  }
};

// True when the last two statuses are an error and a close that both carry the code. Ready, error
// -1003, closed -1003 matches -1003; a lone close, or any status after the close, does not match.
// Reading one copy of the list keeps both entries from the same moment.
bool endedWith(const Observed& observed, int code) {
  const std::vector<Observed::Status> statuses = observed.statusList();
  const size_t n = statuses.size();
  return n >= 2 && statuses[n - 2].kind == CM_QZTP_STATUS_ERROR && statuses[n - 2].code == code &&
         statuses[n - 1].kind == CM_QZTP_STATUS_CLOSED && statuses[n - 1].code == code;
}

// A scripted engine on 127.0.0.1 for byte-exact chunking: accepts sockets and sends what the
// test tells it to, when it tells it.
class ScriptedEngine {
 public:
  ScriptedEngine() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one, and getsockname below reads back
    // which it was.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // With a backlog, a client's connect completes before the test calls acceptWithHeader, so
    // starting a connection and accepting it can run one after the other on the same thread.
    listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  // Closes the accepted sockets as well, so a test must not close the descriptors it was given.
  ~ScriptedEngine() {
    for (int fd : accepted_) close(fd);
    close(listener_);
  }
  uint16_t port() const { return port_; }
  // Accepts one socket and reads its 92-byte request header: the socket, or -1.
  int acceptWithHeader(int limitMs = 5000) {
    // Polling first bounds the wait; a bare accept would hang the test if the connection never
    // came.
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, limitMs) != 1) return -1;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return -1;
    // Recorded before the header is read, so the socket is closed at the end even when reading
    // fails.
    accepted_.push_back(fd);
    Bytes header(boardsim::kRequestHeaderSize);
    size_t got = 0;
    // TCP may deliver the header in pieces, so it is read until full. The limit applies to each
    // wait, not to the sum of them.
    while (got < header.size()) {
      pollfd readable{fd, POLLIN, 0};
      if (poll(&readable, 1, limitMs) != 1) return -1;
      const ssize_t n = recv(fd, header.data() + got, header.size() - got, 0);
      // Zero means the client closed the socket before its header was complete, which counts as a
      // failure like an error does.
      if (n <= 0) return -1;
      got += static_cast<size_t>(n);
    }
    return fd;
  }
  // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper, not the
  // calling test. MSG_NOSIGNAL turns a write to a closed socket into an error instead of a signal
  // that would end the process.
  static void sendBytes(int fd, const Bytes& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::vector<int> accepted_;
};

// Only the sequence number and body size vary, so the tests tell frames apart by sequence.
Bytes frame(uint32_t sequence, size_t size = 100) {
  boardsim::VideoFrameFields fields;
  fields.sequence = sequence;
  fields.encodeTime = fields.sendTime = 1000;
  return boardsim::videoFramePayload(fields, Bytes(size, 0x42));
}

// Joins payloads so that one send carries them all, which lets several reach the connection in a
// single chunk.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The engine's process-wide parts a connection needs, with the judgement time of the test.
class cm_commthreadTest : public ::testing::Test {
 protected:
  // The judgement time is put into the configuration before the parts are initialised. A fatal
  // failure in here makes the test framework skip the test body.
  void SetUp() override {
    qztest::useDataFolder(data_.path());
    qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_NETWORK_ERR_JUDGEMENT_TIME", judgementTime());
    ASSERT_EQ(cm_env_initialize(), 0);
    ASSERT_EQ(cm_qztpconv_initialize(), 0);
    ASSERT_EQ(cm_tcpcon_initialize(), 0);
    std::memset(&info_, 0, sizeof info_);
    std::strcpy(info_.castId, kCastId);
    std::strcpy(info_.connectId, kConnectId);
    // In seconds. A request span of 60 keeps the next socket from being prepared during a test
    // that leaves these values alone; the rotation tests lower them to 1 or 0.
    info_.downSessionContinueTime = 30;
    info_.downRequestSpan = 60;
    info_.upSessionContinueTime = 30;
    info_.upRequestSpan = 60;
  }
  // A test may already have stopped its connection, so a repeated stop has to give 0 as well. A
  // ScriptedEngine is local to the test body and therefore gone by now, while the simulator still
  // runs until the connections have ended.
  void TearDown() override {
    for (CM_EngCommunicatorThread* connection : connections_) {
      EXPECT_EQ(cm_commthread_stop(connection, 10000), 0);
      EXPECT_EQ(cm_commthread_delete(connection), 0);
    }
    if (sim_) sim_->stop();
  }
  // In milliseconds, as text for the configuration. SetUp calls it on the finished fixture object,
  // so an override in a derived fixture takes effect.
  virtual const char* judgementTime() const { return "10000"; }

  // A failed start leaves sim_ null and returns only from this helper; the test itself continues.
  void startSim(boardsim::BoardSimConfig config) {
    sim_ = enginesim::start(std::move(config), &info_);
    ASSERT_NE(sim_, nullptr);
  }
  void useScripted(const ScriptedEngine& engine) {
    std::strcpy(info_.engineAddress, "127.0.0.1");
    info_.enginePort = engine.port();
  }
  // Only a connection that was really created is listed for TearDown. A test that deletes one
  // itself has to take it off the list first.
  CM_EngCommunicatorThread* create(uint8_t type, void* ownerEvent = nullptr) {
    CM_EngCommunicatorThread* connection =
        cm_commthread_create(type, &info_, Observed::onReceive, Observed::onStatus, ownerEvent, &observed_);
    if (connection) connections_.push_back(connection);
    return connection;
  }
  // Uses EXPECT because a function that returns a value cannot contain a fatal assertion; the null
  // check keeps start from being called without a connection.
  CM_EngCommunicatorThread* started(uint8_t type) {
    CM_EngCommunicatorThread* connection = create(type);
    EXPECT_NE(connection, nullptr);
    if (connection) {
      EXPECT_EQ(cm_commthread_start(connection), 0);
    }
    return connection;
  }
  int sendRequest(CM_EngCommunicatorThread* connection, uint16_t type) {
    CM_QZTPRequestIdSource source = {7};
    // The request points at a local, so it is valid only until this function returns.
    const CM_QZTPBuildRequest request = {type, &source};
    return cm_commthread_send(connection, &request);
  }
  // The source points into the text's own bytes, and its size leaves out the terminating NUL.
  int sendCommand(CM_EngCommunicatorThread* connection, const std::string& text) {
    CM_QZTPExtCmdSource source = {static_cast<uint32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data())};
    const CM_QZTPBuildRequest request = {CM_QZTP_EXT_CMD, &source};
    return cm_commthread_send(connection, &request);
  }
  // Reads the simulator's records, so startSim must have succeeded before.
  std::vector<boardsim::HeaderRecord> headersOfType(int type) const {
    std::vector<boardsim::HeaderRecord> found;
    for (const boardsim::HeaderRecord& record : sim_->headers()) {
      if (record.header.type == type) found.push_back(record);
    }
    return found;
  }

  qztest::TempDir data_;
  CM_EngineCommunicatorInfo info_;
  Observed observed_;
  std::unique_ptr<boardsim::BoardSim> sim_;
  std::vector<CM_EngCommunicatorThread*> connections_;
};

// One second of judgement time lets a test sit through the silence instead of waiting ten.
class cm_commthreadShortJudgementTest : public cm_commthreadTest {
 protected:
  const char* judgementTime() const override { return "1000"; }
};

TEST_F(cm_commthreadTest, UnknownTypeGetsNoConnection) { EXPECT_EQ(create(3), nullptr); }

TEST_F(cm_commthreadTest, ResetOfANeverStartedNormalConnectionGivesZero) {
  CM_EngCommunicatorThread* connection = create(CM_QZTP_CONNECTION_NORMAL);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(cm_commthread_reset(connection), 0);
  // Reset belongs to the normal type; an upload connection refuses it with -4.
  EXPECT_EQ(cm_commthread_reset(create(CM_QZTP_CONNECTION_UPLOAD)), -4);
}

// One connection serves three rounds of start, request, answer, close and reset. Ready is reported
// once for all rounds, whereas each round adds an answer and a close with code 0. After the final
// stop, start, send and reset each give -1.
TEST_F(cm_commthreadTest, NormalConnectionAnswersEveryRequestAfterAReset) {
  startSim({});
  void* answered = nullptr;
  ASSERT_EQ(qzpi_create_event(&answered, 1), 0);
  CM_EngCommunicatorThread* connection = create(CM_QZTP_CONNECTION_NORMAL, answered);
  ASSERT_NE(connection, nullptr);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(cm_commthread_start(connection), 0);
    ASSERT_EQ(sendRequest(connection, CM_QZTP_INIT_PARAM_REQUEST), 0);
    ASSERT_EQ(qzpi_wait_event(answered, 5000), 0);
    // No polling is needed: the answer reaches onReceive before the owner's event is raised, so
    // the count is already right when the wait returns.
    EXPECT_EQ(observed_.countType(CM_QZTP_INIT_PARAM), size_t(round));
    EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_READY), 1u);
    // The close follows the answer at its own pace, so it is awaited before the reset.
    ASSERT_TRUE(qztest::waitUntil([&] { return observed_.countKind(CM_QZTP_STATUS_CLOSED) == size_t(round); }));
    EXPECT_EQ(observed_.statusList().back().code, 0);
    ASSERT_EQ(cm_commthread_reset(connection), 0);
  }
  EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_ERROR), 0u);
  EXPECT_EQ(headersOfType(boardsim::kNormal).size(), 3u);
  // Stopped here rather than in TearDown, because the event the connection was given is deleted at
  // the end of this test.
  EXPECT_EQ(cm_commthread_stop(connection, 10000), 0);
  EXPECT_EQ(cm_commthread_start(connection), -1);
  EXPECT_EQ(sendRequest(connection, CM_QZTP_INIT_PARAM_REQUEST), -1);
  EXPECT_EQ(cm_commthread_reset(connection), -1);
  qzpi_delete_event(answered);
}

TEST_F(cm_commthreadTest, DownloadSendsItsHeaderAndBecomesReady) {
  startSim({});
  CM_EngCommunicatorThread* connection = started(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.countKind(CM_QZTP_STATUS_READY) == 1; }));
  const auto headers = headersOfType(boardsim::kDownload);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].header.socketLifeTime, 30);
  EXPECT_EQ(headers[0].header.payloadLength, 0u);
  EXPECT_EQ(headers[0].header.castId, kCastId);
  EXPECT_EQ(headers[0].header.connectId, kConnectId);
  EXPECT_EQ(sim_->countEvents("header-mismatch"), 0u);
  // A download carries no requests from the client, so the send is refused with -4 even though the
  // connection is ready.
  EXPECT_EQ(sendRequest(connection, CM_QZTP_INIT_PARAM_REQUEST), -4);
  // The simulator takes the download as its own just after the answer that made it ready.
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->sendExtensionCommand("hello"); }));
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.commandList().size() == 1; }));
  EXPECT_EQ(observed_.commandList()[0], "hello");
}

// A send before the connection is connected cannot reach the engine: the connect error, which
// the network manager reports as an engine connect error.
TEST_F(cm_commthreadTest, ASendBeforeTheStartIsAConnectError) {
  EXPECT_EQ(sendCommand(create(CM_QZTP_CONNECTION_UPLOAD), "early"), -1003);
  EXPECT_EQ(sendRequest(create(CM_QZTP_CONNECTION_NORMAL), CM_QZTP_INIT_PARAM_REQUEST), -1003);
}

// The sockets of this machine still waiting for the answer to their connect to 127.0.0.2:port.
size_t pendingConnectsTo(uint16_t port) {
  std::FILE* table = std::fopen("/proc/net/tcp", "r");
  if (table == nullptr) return 0;
  char line[512];
  size_t pending = 0;
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "0200007F:%04X", port);
  while (std::fgets(line, sizeof line, table) != nullptr) {
    char remote[64] = {};
    unsigned state = 0;
    // Skips the slot and local address, then takes the remote address and state. State 2 is
    // SYN_SENT, a connect not yet answered. The heading line fails the hex conversion and is
    // passed over.
    if (std::sscanf(line, " %*s %*s %63s %x", remote, &state) == 2 && state == 2 && std::strcmp(remote, wanted) == 0) {
      ++pending;
    }
  }
  std::fclose(table);
  return pending;
}

// A rotation connect to an engine that no longer accepts would hold the connection's thread for
// the connect's 5 s; the stop gives it up at once.
TEST_F(cm_commthreadTest, AStopEndsARotationConnectThatHangs) {
  boardsim::BoardSimConfig config;
  config.engineFaults.fullAcceptQueueAfterMs = 0;
  startSim(config);
  // A span of one second makes the connection open its next socket while the accept queue is full.
  info_.downRequestSpan = 1;
  CM_EngCommunicatorThread* connection = create(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(cm_commthread_start(connection), 0);
  ASSERT_TRUE(sim_->waitForEvents("accept-queue-full", 1, std::chrono::milliseconds(5000)));
  // The rotation, due a second after the socket started, hangs in the full queue.
  const size_t fillers = pendingConnectsTo(static_cast<uint16_t>(info_.enginePort));
  // Other connects may already be pending on the full queue, so a count above that baseline shows
  // that the rotation's own connect is now hanging.
  ASSERT_TRUE(qztest::waitUntil([&] { return pendingConnectsTo(static_cast<uint16_t>(info_.enginePort)) > fillers; },
                                std::chrono::milliseconds(5000)));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cm_commthread_stop(connection, 10000), 0);
  // One second is well under the 5 s the connect could take, so a stop that merely waited it out
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(cm_commthreadTest, StartAgainstAClosedPortGivesTheConnectError) {
  ScriptedEngine engine;
  useScripted(engine);
  // Replaces the port that useScripted stored, keeping only the loopback address. The failure
  // comes back as the result of start.
  info_.enginePort = 1;  // nothing listens there
  CM_EngCommunicatorThread* connection = create(CM_QZTP_CONNECTION_UPLOAD);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(cm_commthread_start(connection), -1003);
}

TEST_F(cm_commthreadTest, PayloadsAreDispatchedWholeAndInOrder) {
  ScriptedEngine engine;
  useScripted(engine);
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  const int fd = engine.acceptWithHeader();
  ASSERT_GE(fd, 0);
  // The answer and two frames go out in one send, so the connection has to find the payload
  // boundaries inside a chunk.
  ScriptedEngine::sendBytes(fd, concat({boardsim::responseHeader(false), frame(1), frame(2)}));
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.sequences().size() == 2; }));
  const Bytes split = frame(3, 5000);
  const size_t third = split.size() / 3;
  for (int piece = 0; piece < 3; ++piece) {
    const auto begin = split.begin() + static_cast<long>(piece * third);
    // The last piece takes the remainder of the division: a size of 5003 would be cut into 1667,
    // 1667 and 1669 bytes.
    const auto end = piece == 2 ? split.end() : begin + static_cast<long>(third);
    ScriptedEngine::sendBytes(fd, Bytes(begin, end));
    std::this_thread::sleep_for(milliseconds(60));  // let each piece arrive as a chunk of its own
  }
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.sequences().size() == 3; }));
  EXPECT_EQ(observed_.sequences(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_READY), 1u);
}

// Frame 2 follows the terminate on the first socket and must vanish, while frame 3 waits on the
// second. The expected result is therefore 1, 3 with no error.
TEST_F(cm_commthreadTest, BytesAfterATerminateAreDroppedAndTheNextSocketTakesOver) {
  ScriptedEngine engine;
  useScripted(engine);
  info_.downRequestSpan = 0;  // the next socket is prepared at once
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  const int first = engine.acceptWithHeader();
  ASSERT_GE(first, 0);
  ScriptedEngine::sendBytes(first, concat({boardsim::responseHeader(false), frame(1)}));
  const int second = engine.acceptWithHeader();
  ASSERT_GE(second, 0);
  ScriptedEngine::sendBytes(second, concat({boardsim::responseHeader(false), frame(3)}));
  // Frame 3 has already been sent on the second socket, but only frame 1 may be dispatched as long
  // as the first socket has not ended.
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.sequences().size() == 1; }));
  ScriptedEngine::sendBytes(first, concat({boardsim::terminatePayload(), frame(2)}));
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.sequences().size() >= 2; }));
  // Leaves time for a wrongly kept frame 2 to show up before the exact comparison.
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(observed_.sequences(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_ERROR), 0u);
}

// The default span of 60 s means no second socket exists when the terminate arrives, so the
// connection ends with an error and a close, both -1003.
TEST_F(cm_commthreadTest, TerminateWithoutANextSocketEndsTheLoop) {
  ScriptedEngine engine;
  useScripted(engine);
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  const int fd = engine.acceptWithHeader();
  ASSERT_GE(fd, 0);
  ScriptedEngine::sendBytes(fd, concat({boardsim::responseHeader(false), boardsim::terminatePayload()}));
  ASSERT_TRUE(qztest::waitUntil([&] { return endedWith(observed_, -1003); }));
}

TEST_F(cm_commthreadTest, BrokenStreamsEndTheLoopWithTheConnectError) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes oversized = frame(1);
  // Bytes 2 to 5 of a payload hold its length. With three of them at 0xFF the value is at least
  // 16777215, whatever the fourth byte and the byte order.
  oversized[2] = oversized[3] = oversized[4] = 0xFF;
  Bytes zero = frame(1);
  zero[2] = zero[3] = zero[4] = zero[5] = 0;
  const Case cases[] = {
      {"bad magic", concat({boardsim::responseHeader(true), frame(1)})},
      {"oversized length", concat({boardsim::responseHeader(false), oversized})},
      {"length 0", concat({boardsim::responseHeader(false), zero})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEngine engine;
    useScripted(engine);
    // Each case has its own record, so the statuses of one cannot satisfy the next. The connection
    // is not in connections_, so the loop stops and deletes it before this record goes out of
    // scope.
    Observed observed;
    CM_EngCommunicatorThread* connection = cm_commthread_create(
        CM_QZTP_CONNECTION_DOWNLOAD, &info_, Observed::onReceive, Observed::onStatus, nullptr, &observed);
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(cm_commthread_start(connection), 0);
    const int fd = engine.acceptWithHeader();
    ASSERT_GE(fd, 0);
    ScriptedEngine::sendBytes(fd, c.bytes);
    EXPECT_TRUE(qztest::waitUntil([&] { return endedWith(observed, -1003); }));
    // The frame sent behind a bad answer must not be dispatched either, although it is well formed
    // itself.
    EXPECT_TRUE(observed.sequences().empty());
    EXPECT_EQ(cm_commthread_stop(connection, 10000), 0);
    EXPECT_EQ(cm_commthread_delete(connection), 0);
  }
}

TEST_F(cm_commthreadTest, SimulatorPayloadFaultsEndTheDownload) {
  boardsim::BoardSimConfig config;
  config.engineFaults.oversizedLength = true;
  config.frameSource = [](const boardsim::FrameRequest&, boardsim::AccessUnit& out) {
    out.bytes = {0, 0, 0, 1, 0x65, 1, 2, 3};
    out.idr = true;
    return true;
  };
  startSim(config);
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return endedWith(observed_, -1003); }));
  // Exactly one frame gets through before the faulty length ends the download.
  EXPECT_EQ(observed_.sequences().size(), 1u);
}

TEST_F(cm_commthreadShortJudgementTest, SilenceEndsTheDownloadWithTheNoAnswerCode) {
  startSim({});
  // Taken before the start, so the measured time cannot come out shorter than the silence itself.
  const auto start = std::chrono::steady_clock::now();
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return endedWith(observed_, -1010); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(1000));
  EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_READY), 1u);
}

TEST_F(cm_commthreadShortJudgementTest, AWaitingCastGetsTheContinueTimeOnTop) {
  // Registers an engine entry under the same cast and connect ids as the connection under test,
  // which makes its cast a waiting one.
  ASSERT_EQ(cm_env_addEngineInfo(9, kCastId, kConnectId, "127.0.0.2", nullptr, nullptr), 0);
  info_.downSessionContinueTime = 2;
  startSim({});
  const auto start = std::chrono::steady_clock::now();
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.countKind(CM_QZTP_STATUS_READY) == 1; }));
  ASSERT_TRUE(qztest::waitUntil([&] { return endedWith(observed_, -1010); }, milliseconds(6000)));
  // One second of judgement time plus the two seconds of continue time gives the 3000 ms minimum;
  // the 6000 ms limit above leaves room for it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(3000));
}

TEST_F(cm_commthreadTest, DownloadRotationLosesAndRepeatsNoFrame) {
  boardsim::BoardSimConfig config;
  config.video.frameRate = 50;
  config.frameSource = [](const boardsim::FrameRequest&, boardsim::AccessUnit& out) {
    out.bytes = {0, 0, 0, 1, 0x65, 1, 2, 3};
    out.idr = true;
    return true;
  };
  startSim(config);
  // A new socket is requested each second and a replaced one lives one more second, so several
  // handovers happen within a few seconds of frames.
  info_.downRequestSpan = 1;
  info_.downSessionContinueTime = 1;
  started(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->countEvents("download-terminate") >= 3; }, milliseconds(10000)));
  // At 50 frames a second, 150 frames span about three seconds and so cross more than one
  // handover.
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.sequences().size() >= 150; }, milliseconds(10000)));
  const std::vector<uint32_t> sequences = observed_.sequences();
  // Sequences start at 1 and rise by one: index 0 holds 1 and index 149 holds 150. A lost,
  // repeated or reordered frame breaks the match at its own index.
  for (size_t i = 0; i < sequences.size(); ++i) ASSERT_EQ(sequences[i], i + 1) << "at " << i;
  EXPECT_EQ(observed_.countKind(CM_QZTP_STATUS_ERROR), 0u);
  // Three ended downloads plus the one that took over from the third make at least four request
  // headers.
  EXPECT_GE(headersOfType(boardsim::kDownload).size(), 4u);
}

TEST_F(cm_commthreadTest, UploadRotationLosesAndRepeatsNoCommand) {
  startSim({});
  info_.upRequestSpan = 1;
  info_.upSessionContinueTime = 1;
  CM_EngCommunicatorThread* connection = started(CM_QZTP_CONNECTION_UPLOAD);
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.countKind(CM_QZTP_STATUS_READY) == 1; }));
  std::vector<std::string> sent;
  const auto start = std::chrono::steady_clock::now();
  // Sending goes on for 4.5 s with a request span of one second, so commands are under way during
  // the switches, and each send must still return 0.
  for (int i = 0; std::chrono::steady_clock::now() - start < milliseconds(4500); ++i) {
    sent.push_back("command " + std::to_string(i));
    ASSERT_EQ(sendCommand(connection, sent.back()), 0);
    std::this_thread::sleep_for(milliseconds(20));
  }
  // Waits for the exact number, so a repeated command that pushes the count past it fails as well
  // as a lost one. The comparison below then checks text and order.
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->commands().size() == sent.size(); }));
  std::vector<std::string> received;
  for (const boardsim::CommandRecord& record : sim_->commands()) received.push_back(record.text);
  EXPECT_EQ(received, sent);
  EXPECT_GE(sim_->countEvents("upload-terminate"), 2u);
  EXPECT_GE(headersOfType(boardsim::kUpload).size(), 3u);
}

TEST_F(cm_commthreadTest, UploadSwitchWaitsForASplitAnswer) {
  ScriptedEngine engine;
  useScripted(engine);
  // With both times at 0 the second socket is requested at once and the switch depends only on its
  // answer.
  info_.upRequestSpan = 0;
  info_.upSessionContinueTime = 0;
  CM_EngCommunicatorThread* connection = started(CM_QZTP_CONNECTION_UPLOAD);
  const int first = engine.acceptWithHeader();
  ASSERT_GE(first, 0);
  ScriptedEngine::sendBytes(first, boardsim::responseHeader(false));
  const int second = engine.acceptWithHeader();
  ASSERT_GE(second, 0);
  const Bytes header = boardsim::responseHeader(false);
  ScriptedEngine::sendBytes(second, Bytes(header.begin(), header.begin() + 2));
  // Gives the connection time to see an answer of just two bytes, which must be kept until the
  // rest arrives.
  std::this_thread::sleep_for(milliseconds(300));
  ScriptedEngine::sendBytes(second, Bytes(header.begin() + 2, header.end()));
  // The switch ends the first socket with a terminate; what is sent next goes to the second.
  Bytes ended(boardsim::terminatePayload().size());
  pollfd readable{first, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 5000), 1);
  // MSG_WAITALL collects the whole terminate even if it comes in pieces; anything else sent on the
  // first socket ahead of it would break the comparison.
  ASSERT_EQ(recv(first, ended.data(), ended.size(), MSG_WAITALL), static_cast<ssize_t>(ended.size()));
  EXPECT_EQ(ended, boardsim::terminatePayload());
  ASSERT_EQ(sendCommand(connection, "after"), 0);
  pollfd secondReadable{second, POLLIN, 0};
  // Shows only that bytes arrived on the second socket; their content is not examined.
  EXPECT_EQ(poll(&secondReadable, 1, 5000), 1);
}

TEST_F(cm_commthreadTest, DeleteAfterAStopThatTimedOutWaitsForTheThread) {
  boardsim::BoardSimConfig config;
  startSim(config);
  info_.downRequestSpan = 0;
  CM_EngCommunicatorThread* connection = create(CM_QZTP_CONNECTION_DOWNLOAD);
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(cm_commthread_start(connection), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return observed_.countKind(CM_QZTP_STATUS_READY) == 1; }));
  // A stop with no time to wait leaves the record to delete, which waits for the thread.
  cm_commthread_stop(connection, 0);
  // Taken off the list because the delete below frees the connection, and TearDown would otherwise
  // stop and delete it a second time.
  connections_.clear();
  EXPECT_EQ(cm_commthread_delete(connection), 0);
}

}  // namespace
