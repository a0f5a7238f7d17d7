// The control unit on the real engine's public calls, event queue and event thread. The
// engine's network modules are replaced through its handler table by small scripted steps
// that raise what a server and an engine would; everything between them and the control
// (event records, the event thread, disconnect's bounded wait) is the engine's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZCCUQZControl.h"
#include "client_common/cm_env.h"
#include "client_common/cm_eventctrl.h"
#include "client_common/qzccm_client.h"
#include "client_common/qzpi.h"
#include "tests/client/standin/QZCCUListenerRecorder.h"
#include "tests/support/TestSupport.h"

using namespace qz_client;
using qzstandin::Recorder;

namespace {

constexpr char kCastId[] = "CAST-ENGINE";

// What the scripted network steps saw and do; shared with the engine's threads.
struct Network {
  std::mutex lock;
  std::vector<std::string> sent;
  int serverSessionsDeleted = 0;
  bool flood = false;
  std::atomic<bool> floodRunning{false};
  std::thread floodThread;
};

Network& network() {
  static Network* instance = new Network();
  return *instance;
}

std::atomic<int> castNotifyCalls{0};

void countingCastNotify(int status, int result, const void* extra) {
  ++castNotifyCalls;
  QZCCUQZControl::onCastNotify(status, result, extra);
}

// A connection thread of the engine that reports errors as fast as the queue takes them.
void floodMain() {
  while (network().floodRunning.load()) {
    cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_SYSTEM_ERR, -1000, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// The server accepts the session and the engine starts the cast, as the real modules report.
int connectToQZServer() {
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START, 0, nullptr, 0);
  cm_env_addEngineInfo(0, kCastId, "CONNECT-1", "127.0.0.1", "qztp/1.1", "1.2");
  cm_env_setActiveEngine(kCastId);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200, nullptr, 0);
  cm_eventctrl_notifyStatus(QZ_CAST_NOTIFY_STATUS_STARTED, 0, kCastId, sizeof(kCastId));
  std::lock_guard<std::mutex> guard(network().lock);
  if (network().flood) {
    network().floodRunning = true;
    network().floodThread = std::thread(floodMain);
  }
  return 0;
}

// The engine's upload connection: the command record is an int32 size and the bytes.
int sendExtCmd(const uint8_t* record, uint32_t length) {
  int32_t size = 0;
  if (length < sizeof(size)) return -2;
  std::memcpy(&size, record, sizeof(size));
  std::lock_guard<std::mutex> guard(network().lock);
  network().sent.emplace_back(reinterpret_cast<const char*>(record + sizeof(size)), size);
  return 0;
}

int deleteServerSession() {
  std::lock_guard<std::mutex> guard(network().lock);
  ++network().serverSessionsDeleted;
  return 0;
}

int disconnectEngine() {
  network().floodRunning = false;
  std::thread flood;
  {
    std::lock_guard<std::mutex> guard(network().lock);
    flood = std::move(network().floodThread);
  }
  if (flood.joinable()) flood.join();
  cm_env_deleteEngineInfo(kCastId);
  return 0;
}

class QZCCUQZControlEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QZCCUClientConfig::getInstance();
    control_ = QZCCUQZControl::getInstance();
    CM_EventHandlers handlers = {};
    handlers.connectToQZServer = connectToQZServer;
    handlers.sendExtCmd = sendExtCmd;
    handlers.deleteServerSession = deleteServerSession;
    handlers.disconnectEngine = disconnectEngine;
    cm_eventctrl_setHandlers(&handlers);
    cm_eventctrl_setCastNotify(countingCastNotify);
  }

  bool waitForState(int state, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    return qztest::waitUntil([&] { return control_->getConnectionState() == state; }, limit);
  }

  QZCCUQZControl* control_ = nullptr;
};

TEST_F(QZCCUQZControlEngineTest, SessionCastsCarriesCommandsAndFramesAndStops) {
  Recorder recorder;
  control_->start();
  ASSERT_TRUE(waitForState(QZCCU_STATE_CASTING));
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.count(QZCCU_UI_EVENT_TYPE_CONNECTION_SUCCESS) == 1; }));

  control_->sendExtCommand("{\"type\":\"draw\"}");
  ASSERT_TRUE(qztest::waitUntil([] {
    std::lock_guard<std::mutex> guard(network().lock);
    return network().sent.size() == 1;
  }));
  EXPECT_EQ(network().sent[0], "{\"type\":\"draw\"}");

  const char received[] = "{\"type\":\"info\"}";
  cm_eventctrl_enqueue(CCM_EVT_RECV_EXT_CMD, 0, received, sizeof(received) - 1);
  const uint8_t frameBytes[] = {0, 0, 0, 1, 0x65};
  const CM_VideoPushData frame = {frameBytes, sizeof(frameBytes), 0, 1, 0};
  qzpi_video_push(&frame);
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.commands().size() == 1; }));
  EXPECT_EQ(recorder.commands()[0], std::string("QZ_EXT_CMD_NOTIRY_RECV:") + received);
  ASSERT_EQ(recorder.frames().size(), 1u);
  EXPECT_EQ(recorder.frames()[0], std::string(reinterpret_cast<const char*>(frameBytes), sizeof(frameBytes)));

  control_->stop();
  ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  ASSERT_TRUE(qztest::waitUntil([] {
    std::lock_guard<std::mutex> guard(network().lock);
    return network().serverSessionsDeleted == 1;
  }));
}

TEST_F(QZCCUQZControlEngineTest, StopWhileAConnectionThreadFloodsErrorsEndsPromptlyAndLosesNothing) {
  Recorder recorder;
  network().flood = true;
  control_->start();
  ASSERT_TRUE(waitForState(QZCCU_STATE_CASTING));
  ASSERT_TRUE(qztest::waitUntil([] { return castNotifyCalls.load() > 500; }));

  const auto stopAsked = std::chrono::steady_clock::now();
  control_->stop();
  // The engine waits up to 5 s for its event thread; a stop that had to wait that long
  // would mean the event thread was stuck on the control.
  ASSERT_TRUE(waitForState(QZCCU_STATE_IDLE));
  ASSERT_TRUE(qztest::waitUntil([] {
    std::lock_guard<std::mutex> guard(network().lock);
    return network().serverSessionsDeleted == 1;
  }));
  EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, std::chrono::seconds(4));

  // Every system error that reached the control became a UI notification; the three
  // session notifications before the flood were not system errors.
  const int systemErrors = castNotifyCalls.load() - 3;
  ASSERT_TRUE(qztest::waitUntil([&] { return recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR) == systemErrors; },
                                std::chrono::seconds(30)))
      << recorder.count(QZCCU_UI_EVENT_TYPE_SYSTEM_ERROR) << " of " << systemErrors;
}

}  // namespace
