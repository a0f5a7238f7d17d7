/*
 * Runs the server session against real sockets on the loopback address: a board simulator, or a
 * small server that sends its answer in pieces. A test sets up the peer, writes its port into the
 * configuration, then creates and connects the session. The result arrives on another thread
 * through onResult and lands in g_results, which the test polls under its mutex. The last test
 * takes the same path through the engine's public calls and watches notifications instead.
 */
#include "client_common/cm_servercom.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_result.h"
#include "client_common/cm_tcpcon.h"
#include "client_common/qzccm_client.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

namespace {

// The quote and the backslash force the request writer to escape the passcode; the request test
// looks for the escaped form.
const char kPasscode[] = "pa\"ss\\word";

void setConfig(const char* name, const std::string& value) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
}

// What the server session handed on; written on the HTTP thread.
struct Results {
  std::mutex mutex;
  std::vector<CM_ServerResult> received;

  size_t count() {
    std::lock_guard<std::mutex> guard(mutex);
    return received.size();
  }
  // Returns a copy, since a reference would be used after the lock is gone. With nothing received
  // the result is all zero.
  CM_ServerResult first() {
    std::lock_guard<std::mutex> guard(mutex);
    return received.empty() ? CM_ServerResult{} : received[0];
  }
};
Results g_results;

void onResult(const CM_ServerResult* result) {
  std::lock_guard<std::mutex> guard(g_results.mutex);
  g_results.received.push_back(*result);
}

boardsim::BoardSimConfig simConfig() {
  boardsim::BoardSimConfig config;
  config.passcode = kPasscode;
  config.runSeconds = 60;
  return config;
}

class cm_servercomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setConfig("QZ_SERVER_ADDRESS", "127.0.0.1");
    setConfig("QZ_APP_PASSWORD", kPasscode);
    // Milliseconds. The timing tests below are built around this value: the silent server must be
    // given up no earlier than this, and a delete must return well before it.
    setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", "1500");
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    CM_EnvVideoDecoderCapability video{1280, 720, 30, 0, 0};
    cm_env_setVideoDecoderCapability(&video);
    ASSERT_EQ(cm_tcpcon_initialize(), CM_RESULT_OK);
  }
  // Also runs after askSession has already deleted the session, so a second delete has to be
  // harmless.
  void TearDown() override { cm_servercom_delete(); }

  // Starts a simulator and points the server port at it.
  static std::unique_ptr<boardsim::BoardSim> startSim(const boardsim::BoardSimConfig& config) {
    auto sim = std::make_unique<boardsim::BoardSim>(config);
    std::string error;
    EXPECT_TRUE(sim->start(error)) << error;
    // The port is known once the simulator runs, which is after SetUp. Tests therefore start the
    // simulator before they create the session.
    setConfig("QZ_SERVER_PORT", std::to_string(sim->serverPort()));
    return sim;
  }

  // A simulator that reads the request and never answers.
  static std::unique_ptr<boardsim::BoardSim> startSilentSim() {
    boardsim::BoardSimConfig config = simConfig();
    config.sessionFaults.noAnswer = true;
    return startSim(config);
  }

  // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well. On return the request has reached the simulator and the session is waiting for its
  // answer.
  static void sendRequestTo(boardsim::BoardSim& sim) {
    ASSERT_EQ(cm_servercom_create(onResult), CM_RESULT_OK);
    ASSERT_EQ(cm_servercom_connect(), CM_RESULT_OK);
    ASSERT_TRUE(sim.waitForEvents("session-request", 1, std::chrono::milliseconds(5000)));
  }

  static CM_ServerResult askSession() {
    EXPECT_EQ(cm_servercom_create(onResult), CM_RESULT_OK);
    EXPECT_EQ(cm_servercom_connect(), CM_RESULT_OK);
    EXPECT_TRUE(qztest::waitUntil([] { return g_results.count() == 1; }));
    CM_ServerResult result = g_results.first();
    cm_servercom_delete();
    // Checked again after the delete: ending the session must not hand on a second result.
    EXPECT_EQ(g_results.count(), 1u);
    // count() takes the same mutex, which is not recursive, so this lock may be taken only after
    // the last count(). Clearing lets the next call wait for a count of 1 again.
    std::lock_guard<std::mutex> guard(g_results.mutex);
    g_results.received.clear();
    return result;
  }
};

TEST_F(cm_servercomTest, SimulatorSeesTheExactRequestAndTheAnswerIsStored) {
  auto sim = startSim(simConfig());
  // Set before the session is created, so that the ID can appear in the request; the simulator's
  // answer is expected to carry it back.
  cm_env_setRequestedCastId("ca57000000000000000000000000c001");
  CM_ServerResult result = askSession();
  EXPECT_EQ(result.result, CM_RESULT_OK);
  EXPECT_EQ(result.httpStatus, 200);
  EXPECT_STREQ(result.castId, "ca57000000000000000000000000c001");
  EXPECT_EQ(sim->countEvents("session-problem"), 0u);
  ASSERT_EQ(sim->countEvents("session-request"), 1u);
  const std::vector<boardsim::ConnectionRecord> connections = sim->connections();
  ASSERT_FALSE(connections.empty());
  const std::string received(connections[0].received.begin(), connections[0].received.end());
  const std::string head =
      "POST /qz_terminal/session/init_device HTTP/1.1\r\n"
      "Content-Type: application/json; charset=UTF-8\r\n"
      "Cache-Control: no-cache\r\n"
      "Host: 127.0.0.1\r\n"
      "User-Agent: QueloZanth/1.0(QUILL_MARK/1.3; Windows)\r\n"
      "Content-Length: ";
  // rfind with position 0 tests for a prefix. The expected text stops before the length value,
  // which depends on the body.
  EXPECT_EQ(received.rfind(head, 0), 0u) << received;
  EXPECT_NE(received.find(",\"qzCastId\":\"ca57000000000000000000000000c001\","), std::string::npos);
  EXPECT_NE(received.find("\"qzAppPassword\":\"pa\\\"ss\\\\word\""), std::string::npos);
  // "word" is the end of the passcode and contains nothing that gets escaped, so the search would
  // find the passcode in an event in raw or escaped form.
  for (const boardsim::SimEvent& event : sim->events()) EXPECT_EQ(event.detail.find("word"), std::string::npos);

  char castId[CM_ENV_ID_SIZE] = {}, connectId[CM_ENV_ID_SIZE] = {}, address[CM_ENV_ADDRESS_SIZE] = {};
  // The session is deleted by now, yet its answer must still be readable: cm_env holds it
  // independently. The active cast ID found here is the key for the engine lookup below.
  ASSERT_EQ(cm_env_getActiveEngineInfo(nullptr, castId, connectId), CM_RESULT_OK);
  EXPECT_STREQ(connectId, "5e55104d0000000000000000c0ffee01");
  ASSERT_EQ(cm_env_getEngineInfo(castId, nullptr, nullptr, address), CM_RESULT_OK);
  EXPECT_STREQ(address, "127.0.0.2");
}

TEST_F(cm_servercomTest, StatusTable) {
  // Just 200, 209 and 210 count as success here; 202 is refused although it is a 2xx status. The
  // refusals share one result code, so httpStatus is what tells them apart.
  const struct {
    int status;
    int result;
  } cases[] = {{200, 0},     {209, 0},     {210, 0},     {202, -1012}, {401, -1012},
               {406, -1012}, {500, -1012}, {501, -1012}, {503, -1012}, {404, -1012}};
  for (const auto& c : cases) {
    boardsim::BoardSimConfig config = simConfig();
    config.sessionFaults.statusCode = c.status;
    auto sim = startSim(config);
    // Engine entries outlive the session, so the one stored by an earlier case is dropped before
    // the next.
    cm_env_deleteEngineInfo(config.castId.c_str());
    CM_ServerResult result = askSession();
    EXPECT_EQ(result.result, c.result) << c.status;
    EXPECT_EQ(result.httpStatus, c.status);
  }
}

TEST_F(cm_servercomTest, WrongPasscodeIsRefusedWith401) {
  boardsim::BoardSimConfig config = simConfig();
  // The client still sends kPasscode from SetUp, so the two sides disagree.
  config.passcode = "other";
  auto sim = startSim(config);
  CM_ServerResult result = askSession();
  EXPECT_EQ(result.result, CM_RESULT_SESSION_REFUSED);
  EXPECT_EQ(result.httpStatus, 401);
}

TEST_F(cm_servercomTest, BadAnswersAreRefused) {
  // Builds an answer that is complete apart from the length of its session ID, so 32 characters
  // accepted and 33 refused can be put down to that length alone.
  auto answerWithSessionId = [](size_t length) {
    return "{\"qztp\":\"qztp/1.1\",\"qzSessionId\":\"" + std::string(length, 'a') +
           "\",\"qzCastId\":\"ca57000000000000000000000000c001\",\"qzEngineServerIp\":\"127.0.0.2\","
           "\"qztpDownParams\":{\"requestSpan\":\"20\",\"sessionContinueTime\":\"30\"},\"qztpUpParams\":{"
           "\"requestSpan\":\"20\",\"sessionContinueTime\":\"30\"}}";
  };
  // A row either names a key to leave out of the simulator's answer or supplies a whole body; the
  // other field stays empty.
  const struct {
    const char* missingKey;
    std::string body;
    int result;
  } cases[] = {
      {"qzEngineServerIp", "", CM_RESULT_BAD_ANSWER}, {"qzSessionId", "", CM_RESULT_BAD_ANSWER},
      {"qztpUpParams", "", CM_RESULT_BAD_ANSWER},     {"", answerWithSessionId(33), CM_RESULT_BAD_ANSWER},
      {"", answerWithSessionId(32), CM_RESULT_OK},
  };
  for (const auto& c : cases) {
    boardsim::BoardSimConfig config = simConfig();
    config.sessionFaults.missingKey = c.missingKey;
    config.answerBody = c.body;
    auto sim = startSim(config);
    cm_env_deleteEngineInfo(config.castId.c_str());
    EXPECT_EQ(askSession().result, c.result) << c.missingKey << c.body;
  }
}

TEST_F(cm_servercomTest, NoAnswerWithinTheJudgementTime) {
  auto sim = startSilentSim();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(askSession().result, CM_RESULT_NO_ANSWER);
  // Only the lower bound is checked: giving up before the configured 1500 ms would be wrong, while
  // a slow machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(cm_servercomTest, ClosedPortFailsTheCreateWithTheConnectorsError) {
  boardsim::BoardSimConfig config = simConfig();
  config.sessionFaults.closedPort = true;
  auto sim = startSim(config);
  // The connection is already tried in create, which returns the connector's error itself. No
  // session is left for connect to use, so it fails, and the callback is not called.
  EXPECT_EQ(cm_servercom_create(onResult), CM_RESULT_CONNECT_ERROR);
  EXPECT_EQ(cm_servercom_connect(), CM_RESULT_FAILURE);
  EXPECT_EQ(g_results.count(), 0u);
}

TEST_F(cm_servercomTest, DeleteDuringTheAnswerWaitEndsTheThreadAndHandsNothingOn) {
  auto sim = startSilentSim();
  ASSERT_NO_FATAL_FAILURE(sendRequestTo(*sim));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cm_servercom_delete(), CM_RESULT_OK);
  // The limit lies below the 1500 ms judgement time, so delete has to interrupt the wait; letting
  // it run out would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1700));  // past the judgement time
  EXPECT_EQ(g_results.count(), 0u);
}

TEST_F(cm_servercomTest, SecondCreateReplacesTheFirst) {
  auto sim = startSilentSim();
  ASSERT_NO_FATAL_FAILURE(sendRequestTo(*sim));
  // The first session is still waiting for its answer. Replacing it must end it without a result,
  // just as a delete does; TearDown then removes the second one.
  ASSERT_EQ(cm_servercom_create(onResult), CM_RESULT_OK);
  EXPECT_EQ(g_results.count(), 0u);
}

// A server that answers in pieces: inside the status line, the headers and the body.
class PiecewiseServer {
 public:
  explicit PiecewiseServer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in the zeroed address is 0, so the system picks a free one, and getsockname reads
    // it back for port().
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last: the socket is already listening, so a client that connects before accept runs
    // is queued. serve() also relies on the other members being set.
    thread_ = std::thread([this] { serve(); });
  }
  ~PiecewiseServer() {
    // serve() uses the listener and the pieces, so the thread must end before either goes away.
    // Its receive limits keep this join from waiting forever.
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    timeval limit{5, 0};
    // On Linux the receive limit also applies to accept, so a client that does not come ends the
    // thread after five seconds.
    setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    char buffer[4096];
    std::string request;
    // "}]" is taken as the end of the request. If the peer closes or five seconds pass without
    // data, the loop stops and the answer is sent anyway.
    while (request.find("}]") == std::string::npos) {
      ssize_t got = recv(peer, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      request.append(buffer, size_t(got));
    }
    for (const std::string& piece : pieces_) {
      // MSG_NOSIGNAL turns writing to a closed connection into an error return; otherwise SIGPIPE
      // would end the whole test program.
      send(peer, piece.data(), piece.size(), MSG_NOSIGNAL);
      // The pause keeps TCP from merging neighbouring pieces into one read. Three pauses come
      // before the fourth piece, about 450 ms, well within the judgement time.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Waits for the client to close, or for the receive limit, so that the server does not hang up
    // first.
    recv(peer, buffer, sizeof(buffer), 0);
    close(peer);
  }

  std::vector<std::string> pieces_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(cm_servercomTest, AnswerArrivingInPiecesIsAssembled) {
  const std::string body =
      "{\"qztp\":\"qztp/1.1\",\"qzSessionId\":\"5e55104d0000000000000000c0ffee01\",\"qzCastId\":"
      "\"ca57000000000000000000000000c009\",\"qzEngineServerIp\":\"127.0.0.2\",\"qztpDownParams\":{\"requestSpan\":"
      "\"20\",\"sessionContinueTime\":\"30\"},\"qztpUpParams\":{\"requestSpan\":\"20\",\"sessionContinueTime\":\"30\"}"
      "}";
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\ncontent-length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  const size_t headerEnd = answer.find("\r\n\r\n");
  // The cuts fall after "HTTP/1", between the two line breaks that end the headers, and 38
  // characters into the body. The second length is headerEnd - 4 because that piece starts at 6
  // and must stop at headerEnd + 2.
  PiecewiseServer server({answer.substr(0, 6), answer.substr(6, headerEnd - 4), answer.substr(headerEnd + 2, 40),
                          answer.substr(headerEnd + 42)});
  setConfig("QZ_SERVER_PORT", std::to_string(server.port()));
  CM_ServerResult result = askSession();
  EXPECT_EQ(result.result, CM_RESULT_OK);
  EXPECT_STREQ(result.castId, "ca57000000000000000000000000c009");
}

// Through the engine's public calls: the network manager turns the result into notifications.
struct Notifications {
  std::mutex mutex;
  std::vector<std::pair<int, int>> received;
};
Notifications g_notifications;

void onCastNotify(int status, int result, const void*) {
  std::lock_guard<std::mutex> guard(g_notifications.mutex);
  g_notifications.received.emplace_back(status, result);
}

// Searches the whole list, since other notifications may come before the expected one. The list is
// not cleared between cases, so each case needs its own pair of values.
bool notified(int status, int result) {
  std::lock_guard<std::mutex> guard(g_notifications.mutex);
  for (const auto& n : g_notifications.received) {
    if (n.first == status && n.second == result) return true;
  }
  return false;
}

TEST_F(cm_servercomTest, EngineReportsTheSessionAnswer) {
  const struct {
    int status;
    int notification;
  } cases[] = {{200, QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED}, {503, QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR}};
  CM_CallbackFuncs callbacks{onCastNotify};
  CM_PlayerVideoRenderingParam rendering{};
  // Initialized once for both cases. Each case then brings a new simulator on its own port, so the
  // port has to be picked up at connect.
  ASSERT_EQ(qzccm_client_init(&callbacks, &rendering), CM_RESULT_OK);
  for (const auto& c : cases) {
    boardsim::BoardSimConfig config = simConfig();
    config.sessionFaults.statusCode = c.status;
    auto sim = startSim(config);
    cm_env_deleteEngineInfo(config.castId.c_str());
    ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
    // The second value of the notification is the HTTP status, for success and for refusal alike.
    EXPECT_TRUE(qztest::waitUntil([&] { return notified(c.notification, c.status); })) << c.status;
    // Disconnects while the simulator is still alive; it is destroyed at the end of the loop body.
    qzccm_client_disconnect();
  }
}

}  // namespace
