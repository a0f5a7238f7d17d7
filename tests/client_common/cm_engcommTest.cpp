/*
 * Runs the client engine against the board simulator and compares what the application is told
 * with what the simulator saw on the wire. The start helper configures both sides and connects;
 * callbacks then record notifications and commands in one shared Observed, which the test thread
 * polls under its lock. Waiting for a status shows that something happened, and draining the event
 * queue lets a test assert that something did not. A second fixture calls the send and upload
 * functions with no engine record, to check their return codes.
 */
#include "client_common/cm_engcomm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_commthread.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/cm_netmgr.h"
#include "client_common/cm_result.h"
#include "client_common/cm_util.h"
#include "client_common/cm_video_uploader.h"
#include "client_common/qzccm_client.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardSim.h"

namespace {

const char kPasscode[] = "1234";

struct Notification {
  int status;
  int result;
  std::string extra;  // the CastID text of STATUS_STARTED
};

// What the engine handed to the application, in order, from its event thread.
struct Observed {
  // Guards both vectors, which the callbacks extend while the test thread polls. The accessors
  // return copies so that no reference is used after the lock is released.
  std::mutex lock;
  std::vector<Notification> notifications;
  std::vector<std::string> commands;

  std::vector<Notification> list() {
    std::lock_guard<std::mutex> guard(lock);
    return notifications;
  }
  // Takes the lock through list(), so it must not be called with the lock held: std::mutex is not
  // recursive and the caller would deadlock.
  int count(int status) {
    int n = 0;
    for (const Notification& seen : list()) n += seen.status == status ? 1 : 0;
    return n;
  }
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> guard(lock);
    return commands;
  }
};

// The callbacks are plain functions and reach the running test's record through this pointer. They
// use it unchecked, so it must be valid for as long as the engine can still call them.
Observed* g_observed = nullptr;

void onCastNotify(int status, int result, const void* extra) {
  std::lock_guard<std::mutex> guard(g_observed->lock);
  std::string text;
  // Only the extra data of STARTED is read as text. It is copied here because the test looks at it
  // later, from another thread.
  if (status == QZ_CAST_NOTIFY_STATUS_STARTED && extra != nullptr) text = static_cast<const char*>(extra);
  g_observed->notifications.push_back({status, result, text});
}

void onExtCmd(int, const CM_ExtCmdData* data, int) {
  std::lock_guard<std::mutex> guard(g_observed->lock);
  // The length comes from the size field, so a command with a zero byte inside is kept whole.
  g_observed->commands.emplace_back(data->data, static_cast<size_t>(data->size));
}

// The whole engine with its event thread against the board simulator's server and engine.
class cm_engcommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_observed = new Observed();
    qztest::useDataFolder(data_.path());
  }
  // The order matters: the client disconnects while the simulator can still take the message and
  // the record can still take notifications. The record goes last, since the callbacks write to
  // it. sim_ is null when a test never got as far as creating it.
  void TearDown() override {
    qzccm_client_disconnect();
    if (sim_) sim_->stop();
    g_pExtCmdNotifyFunc = nullptr;
    delete g_observed;
  }

  static void setConfig(const char* name, const std::string& value) {
    qz_client::QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
  }

  // The simulator as the QZ server and engine, then a connect as the application makes it.
  // No frames are streamed; by default the download outlives the test rather than fall silent.
  void start(boardsim::BoardSimConfig config = {}, const char* judgementTime = "60000") {
    setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", judgementTime);
    // The run time and the passcode replace whatever the caller's config held; its other fields,
    // such as the cast type and the faults, reach the simulator as given.
    config.runSeconds = 60;
    config.passcode = kPasscode;
    sim_ = std::make_unique<boardsim::BoardSim>(std::move(config));
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
    // Address and ports are read from the started simulator, so they can be set only after its
    // start, and they must be in place before the client connects.
    setConfig("QZ_SERVER_ADDRESS", sim_->config().serverAddress);
    setConfig("QZ_SERVER_PORT", std::to_string(sim_->serverPort()));
    setConfig("QZ_APP_PASSWORD", kPasscode);
    setConfig("QZ_ENGINE_PORT", std::to_string(sim_->enginePort()));
    CM_CallbackFuncs callbacks{onCastNotify};
    CM_PlayerVideoRenderingParam rendering{};
    // A failed ASSERT in this helper returns from the helper only. The test body continues and
    // then fails at its first wait.
    ASSERT_EQ(qzccm_client_init(&callbacks, &rendering), CM_RESULT_OK);
    g_pExtCmdNotifyFunc = onExtCmd;
    ASSERT_EQ(qzccm_client_connect(), CM_RESULT_OK);
  }

  // Counts all notifications of this status since the test began, not new ones, so waiting for a
  // second STARTED needs a count of 2.
  bool waitForStatus(int status, int count = 1) {
    return qztest::waitUntil([&] { return g_observed->count(status) >= count; }, std::chrono::milliseconds(15000));
  }

  // Every notification queued before this call has been delivered when it returns true.
  bool drainEvents() {
    // Sends a marker through the same queue and waits until one more marker than before has
    // arrived. With none seen so far it waits for the first. The marker is recorded like any
    // notification, so after a drain it can be the last entry of the list.
    const int marks = g_observed->count(QZ_CAST_NOTIFY_STATUS_ENGINE_RECOVERED);
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_ENGINE_RECOVERED, 0, nullptr, 0);
    return waitForStatus(QZ_CAST_NOTIFY_STATUS_ENGINE_RECOVERED, marks + 1);
  }

  // The engine's traffic in arrival order: T a time-sync request, I the initial-parameter
  // request, U and D the request headers of upload and download connections.
  std::string wireOrder() {
    std::map<int, int> typeOf;
    // A header event names only its connection, so the connection types are collected first and
    // looked up while the events are walked.
    for (const boardsim::HeaderRecord& header : sim_->headers()) typeOf[header.connection] = header.header.type;
    std::string order;
    for (const boardsim::SimEvent& event : sim_->events()) {
      if (event.kind == "time-sync-request") order += 'T';
      if (event.kind == "init-param-request") order += 'I';
      if (event.kind != "header") continue;
      if (typeOf[event.connection] == boardsim::kUpload) order += 'U';
      if (typeOf[event.connection] == boardsim::kDownload) order += 'D';
    }
    return order;
  }

  std::vector<boardsim::HeaderRecord> headersOf(const std::string& role) {
    std::vector<boardsim::HeaderRecord> found;
    for (const boardsim::HeaderRecord& header : sim_->headers()) {
      if (header.role == role) found.push_back(header);
    }
    return found;
  }

  // Totals the raw bytes of all upload connections. Taken before and after an action, an unchanged
  // total shows that the action sent nothing there.
  size_t uploadBytesReceived() {
    size_t bytes = 0;
    for (const boardsim::ConnectionRecord& connection : sim_->connections()) {
      if (connection.type == boardsim::kUpload) bytes += connection.received.size();
    }
    return bytes;
  }

  // A payload of `dataType` handed to the communicator as its connection would hand it.
  static void receive(uint16_t dataType, const CM_QZTPParsedPayload* parsed) {
    CM_EngineCommunicatorInfo* info = nullptr;
    ASSERT_EQ(cm_env_getActiveEngineCommunicatorInfo(&info), 0);
    CM_QZTPRecvDataInfo data{0, CM_QZTP_CONNECTION_NORMAL, dataType, parsed, info, nullptr, nullptr};
    cm_engcomm_receive(&data);
  }

  qztest::TempDir data_;
  std::unique_ptr<boardsim::BoardSim> sim_;
};

TEST_F(cm_engcommTest, BringUpRunsTimeSyncThenInitialParametersThenUploadThenDownload) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  // Three time-sync requests, one request for initial parameters, then the upload and last the
  // download connection. STARTED is reported only after all of these, so the order is already
  // complete here.
  EXPECT_EQ(wireOrder(), "TTTIUD");
  std::vector<Notification> seen = g_observed->list();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().status, QZ_CAST_NOTIFY_STATUS_STARTED);
  EXPECT_EQ(seen.back().extra, sim_->config().castId);
  EXPECT_FALSE(cm_netmgr_isBlocked());
  for (const boardsim::HeaderRecord& header : headersOf("engine")) {
    EXPECT_EQ(header.header.castId, sim_->config().castId);
    EXPECT_EQ(header.header.connectId, sim_->config().sessionId);
  }
  EXPECT_EQ(sim_->countEvents("header-mismatch"), 0u);
}

TEST_F(cm_engcommTest, AWaitingCastIsReportedAndKeepsSendsBlocked) {
  boardsim::BoardSimConfig config;
  config.castType = 9;
  start(config);
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_WAITING));
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_STATUS_STARTED), 0);
  EXPECT_TRUE(cm_netmgr_isBlocked());
  const std::string blocked = "blocked";
  CM_ExtCmdData command{int32_t(blocked.size()), blocked.data()};
  // The call reports success although sends are blocked, so its result does not tell the
  // application that the command was sent.
  ASSERT_EQ(qzccm_client_send_ext_cmd(&command), 0);
  ASSERT_TRUE(drainEvents());
  // This send goes below the block and does arrive. As it is made last and is still the only
  // command the simulator holds, the earlier one was dropped and not merely delayed.
  const std::string direct = "direct";
  CM_ExtCmdData after{int32_t(direct.size()), direct.data()};
  ASSERT_EQ(cm_engcomm_sendExtCmd(&after), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return !sim_->commands().empty(); }));
  ASSERT_EQ(sim_->commands().size(), 1u);
  EXPECT_EQ(sim_->commands()[0].text, direct);
}

TEST_F(cm_engcommTest, ARefusedUploadIsAnEngineConnectErrorAndOpensNoDownload) {
  boardsim::BoardSimConfig config;
  config.engineFaults.refuseType = boardsim::kUpload;
  start(config);
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR));
  // Without the drain, a second error report or a late STARTED could still be queued and the exact
  // counts below would miss it.
  ASSERT_TRUE(drainEvents());
  EXPECT_EQ(wireOrder(), "TTTIU");
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_STATUS_STARTED), 0);
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 1);
}

TEST_F(cm_engcommTest, ATimeSyncFailureBeforeTheFirstSequenceIsAnEngineErrorWithoutInitialParameters) {
  boardsim::BoardSimConfig config;
  config.engineFaults.withholdTimeSyncAnswer = true;
  // The judgement time is cut from the default 60000 to 1000, so the missing answer is judged a
  // failure well within the 15 seconds that waitForStatus allows.
  start(config, "1000");
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR));
  ASSERT_TRUE(drainEvents());
  // No character other than T may occur, which means that neither the initial parameters nor a
  // connection was requested.
  EXPECT_EQ(wireOrder().find_first_not_of('T'), std::string::npos) << wireOrder();
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 1);
}

TEST_F(cm_engcommTest, CommandsTravelByteExactBothWays) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  // The explicit length keeps what follows the embedded zero: 19 bytes of JSON, the zero, 0xff,
  // 0x80 and the 4 of "tail" make 26. Without it the string would end at the zero.
  const std::string outgoing = std::string("{\"cmd\":\"pen\",\"x\":1}\0\xff\x80tail", 26);
  CM_ExtCmdData command{int32_t(outgoing.size()), outgoing.data()};
  ASSERT_EQ(qzccm_client_send_ext_cmd(&command), 0);
  ASSERT_TRUE(qztest::waitUntil([&] { return !sim_->commands().empty(); }));
  EXPECT_EQ(sim_->commands()[0].text, outgoing);

  const std::string incoming = "{\"info\":\"operation_condition\",\"pen\":\"\xe2\x9c\x93\"}";
  // The simulator takes the download as its own just after the answer the start was reported on.
  ASSERT_TRUE(qztest::waitUntil([&] { return sim_->sendExtensionCommand(incoming); }));
  ASSERT_TRUE(qztest::waitUntil([&] { return !g_observed->received().empty(); }));
  EXPECT_EQ(g_observed->received()[0], incoming);
}

TEST_F(cm_engcommTest, CastEndIsReportedAsFinished) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  ASSERT_TRUE(sim_->endCast());
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_FINISHED));
  // Lets a second FINISHED, if one were queued, arrive before the count is compared with exactly
  // 1.
  ASSERT_TRUE(drainEvents());
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_STATUS_FINISHED), 1);
}

TEST_F(cm_engcommTest, ACastSwitchMovesToTheNewEngineWithTheOldConnectId) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  ASSERT_TRUE(sim_->switchCast());
  // The first STARTED is already in the record, so the switch is finished only at the second.
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 2));
  std::vector<Notification> seen = g_observed->list();
  std::vector<int> statuses;
  for (const Notification& notification : seen) statuses.push_back(notification.status);
  // Looks at the last two statuses only, so notifications from the first start do not matter, but
  // nothing may come between SWITCHING and STARTED or after it.
  const std::vector<int> tail(statuses.end() - 2, statuses.end());
  EXPECT_EQ(tail, (std::vector<int>{QZ_CAST_NOTIFY_STATUS_SWITCHING, QZ_CAST_NOTIFY_STATUS_STARTED}));
  EXPECT_EQ(seen.back().extra, sim_->config().switchCastId);
  const std::vector<boardsim::HeaderRecord> moved = headersOf("switch-engine");
  ASSERT_FALSE(moved.empty());
  for (const boardsim::HeaderRecord& header : moved) {
    EXPECT_EQ(header.header.castId, sim_->config().switchCastId);
    // The new engine is addressed with its own cast id but still with the connect id of the first
    // session.
    EXPECT_EQ(header.header.connectId, sim_->config().sessionId);
  }
  EXPECT_EQ(sim_->countEvents("header-mismatch"), 0u);
  // Waited for and not just counted, because the disconnect may reach the simulator after the
  // second STARTED was reported.
  EXPECT_TRUE(sim_->waitForEvents("disconnect", 1));
}

// A cast switch deletes the old engine on the event thread while a disconnect deletes the active
// one, which may be the same: one caller deletes it, the others return at once.
TEST_F(cm_engcommTest, OverlappingDeletesOfOneEngineDeleteItOnce) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  const std::string castId = sim_->config().castId;
  // The threads spin on this flag until all four exist, which makes their deletes overlap as
  // closely as possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> deleters;
  for (int i = 0; i < 4; ++i) {
    deleters.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      // Even threads name the cast and odd ones pass null for the active engine, here the same
      // one. The callers that lose the race must get CM_RESULT_OK as well.
      EXPECT_EQ(cm_engcomm_delete(i % 2 == 0 ? castId.c_str() : nullptr), CM_RESULT_OK);
    });
  }
  go.store(true);
  for (std::thread& deleter : deleters) deleter.join();
  EXPECT_EQ(cm_env_findEngineInfo(castId.c_str()), -1);
  // Every engine connection was ended by the one deletion.
  EXPECT_TRUE(qztest::waitUntil([&] {
    // Rebuilt from the full record at each poll: each connection that sent a header goes in, each
    // one with a close event comes out, and an empty set means that all have ended.
    std::set<int> open;
    for (const boardsim::HeaderRecord& header : sim_->headers()) open.insert(header.connection);
    for (const boardsim::SimEvent& event : sim_->events()) {
      if (event.kind == "close") open.erase(event.connection);
    }
    return open.empty();
  }));
}

TEST_F(cm_engcommTest, DisconnectSendsTheCastAndConnectIds) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  // TearDown disconnects once more after this, so a repeated disconnect must be harmless.
  qzccm_client_disconnect();
  ASSERT_TRUE(sim_->waitForEvents("disconnect", 1));
  std::string detail;
  for (const boardsim::SimEvent& event : sim_->events()) {
    if (event.kind == "disconnect") detail = event.detail;
  }
  EXPECT_EQ(detail, "cast=" + sim_->config().castId + " connect=" + sim_->config().sessionId);
  CM_EngineCommunicatorInfo* info = nullptr;
  EXPECT_NE(cm_env_getEngineCommunicatorInfo(sim_->config().castId.c_str(), &info), 0);
}

TEST_F(cm_engcommTest, AnUploadStartAnswerOfZeroStartsNothingAndOneWarns) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  // Settles the traffic of the start, so that the byte total taken next is a steady base for the
  // comparisons.
  ASSERT_TRUE(drainEvents());
  const size_t uploadBytes = uploadBytesReceived();
  CM_QZTPParsedPayload answer{};
  answer.dataType = CM_QZTP_VIDEO_UPLOAD_START_RESPONSE;
  answer.videoUploadStart = {7, 0, 3, 1000000, 30, 1, 640, 480};
  receive(CM_QZTP_VIDEO_UPLOAD_START_RESPONSE, &answer);
  // After result 0 there is nothing to wait for, so only a drained queue can show that neither a
  // start notice nor a warning was sent.
  ASSERT_TRUE(drainEvents());
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_START_VIDEO_UPLOAD), 0);
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_SYSTEM_WARN), 0);
  EXPECT_EQ(uploadBytesReceived(), uploadBytes);

  answer.videoUploadStart.result = 1;
  receive(CM_QZTP_VIDEO_UPLOAD_START_RESPONSE, &answer);
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_SYSTEM_WARN));
  std::vector<Notification> seen = g_observed->list();
  // No drain comes before this check, as its marker would then be the last entry in place of the
  // warning.
  EXPECT_EQ(seen.back().status, QZ_CAST_NOTIFY_SYSTEM_WARN);
  EXPECT_EQ(seen.back().result, CM_RESULT_UPLOAD_WARNING_STOP);
  EXPECT_EQ(uploadBytesReceived(), uploadBytes);
}

TEST_F(cm_engcommTest, AMalformedInitialParameterAnswerIsAnEngineConnectError) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  CM_EngineCommunicatorInfo* info = nullptr;
  ASSERT_EQ(cm_env_getActiveEngineCommunicatorInfo(&info), 0);
  {
    // The start has already used up the real answer, so the flag is set again to make the unparsed
    // payload count as the awaited one. The guard's scope ends before receive(), which works on
    // the same info.
    CM_SectionGuard guard(info->lock);
    info->initParamAwaited = 1;  // as after a request
  }
  receive(CM_QZTP_INIT_PARAM, nullptr);
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR));
}

TEST_F(cm_engcommTest, UnknownAndUnparsedPayloadsAreIgnored) {
  start();
  ASSERT_TRUE(waitForStatus(QZ_CAST_NOTIFY_STATUS_STARTED));
  CM_QZTPParsedPayload other{};
  other.dataType = 0x0106;
  receive(0x0106, &other);
  // The same unknown type is given once parsed and once unparsed; neither may cause a report. An
  // unparsed cast end must not finish the cast either.
  receive(0x0106, nullptr);
  receive(CM_QZTP_CAST_END, nullptr);
  ASSERT_TRUE(drainEvents());
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_STATUS_FINISHED), 0);
  EXPECT_EQ(g_observed->count(QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR), 0);
}

// Without an engine the sends drop their data and report success; kinds without a payload are refused.
class cm_engcommSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::useDataFolder(data_.path());
    // The environment is initialised but no engine record is added, so the sends find no active
    // engine.
    ASSERT_EQ(cm_env_initialize(), 0);
  }
  qztest::TempDir data_;
};

TEST_F(cm_engcommSendTest, SendsWithoutAnActiveEngineAreDroppedAsSent) {
  const std::string text = "x";
  CM_ExtCmdData command{1, text.data()};
  EXPECT_EQ(cm_engcomm_sendExtCmd(&command), 0);
  CM_QZTPInputInfo0Source input{};
  EXPECT_EQ(cm_engcomm_sendInput(0, reinterpret_cast<const uint8_t*>(&input), sizeof(input)), 0);
  CM_QZTPVideoUploadStopSource stop{1};
  EXPECT_EQ(cm_engcomm_sendVideoUploadStop(&stop), 0);
  EXPECT_EQ(cm_engcomm_sendDisconnectToQZEngine(), 0);
}

TEST_F(cm_engcommSendTest, BadInputKindsAndRecordsAreRefused) {
  struct Row {
    uint32_t kind;
    uint32_t length;
    int result;
  };
  const uint8_t record[64] = {};
  // Kinds 2 and 7 are refused even with a length that kind 0 would take. Kinds 0 and 1 need the
  // exact size of their record: one byte less or one more is refused.
  const Row rows[] = {
      {2, sizeof(CM_QZTPInputInfo0Source), CM_RESULT_NOT_SUPPORTED},
      {7, sizeof(CM_QZTPInputInfo0Source), CM_RESULT_NOT_SUPPORTED},
      {0, sizeof(CM_QZTPInputInfo0Source) - 1, CM_RESULT_INVALID_ARGUMENT},
      {1, sizeof(CM_QZTPInputInfo1Source) + 1, CM_RESULT_INVALID_ARGUMENT},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cm_engcomm_sendInput(row.kind, record, row.length), row.result) << row.kind << "/" << row.length;
  }
  EXPECT_EQ(cm_engcomm_sendDisplayExtension(record, 3), CM_RESULT_INVALID_ARGUMENT);
  CM_ExtCmdData negative{-1, nullptr};
  EXPECT_EQ(cm_engcomm_sendExtCmd(&negative), CM_RESULT_INVALID_ARGUMENT);
}

TEST_F(cm_engcommSendTest, TheUploaderWithoutACaptureSourceOnlyWarnsAndFindsNoDevice) {
  ASSERT_EQ(cm_eventctrl_initialize(), 0);
  EXPECT_EQ(cm_video_uploader_initialize(), CM_RESULT_UPLOAD_WARNING_INIT);
  EXPECT_EQ(cm_video_uploader_stop(0), CM_RESULT_NOTHING);
  EXPECT_EQ(cm_video_uploader_stop(3), CM_RESULT_NOTHING);
  // A whole record passes the length check and then finds no device, which gives
  // CM_RESULT_NOTHING. Only 5 bytes of the same record fail on the length.
  CM_QZTPVideoUploadStartResponseRecord request{1, 0, 3, 0, 30, 1, 640, 480};
  EXPECT_EQ(cm_video_uploader_start(reinterpret_cast<const uint8_t*>(&request), sizeof(request)), CM_RESULT_NOTHING);
  EXPECT_EQ(cm_video_uploader_start(reinterpret_cast<const uint8_t*>(&request), 5), CM_RESULT_INVALID_ARGUMENT);
}

}  // namespace
