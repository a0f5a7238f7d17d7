/*
 * Drives the engine through its C calls while file-local callbacks copy what it reports into the
 * one EngineRecord. Each add wakes the waiting test, which counts entries since the last clear()
 * rather than since its own call. A session sets the address, passcode and judgement time before
 * the engine is initialised, and the ports once the simulator has started, so startSim() comes
 * before connect(). The free functions make test frames and check what came back.
 */
#include "tests/e2e/EngineSession.h"

#include <dirent.h>

#include <cstring>

#include "client/QZCCUClientConfig.h"
#include "client_common/qzccm_client.h"

namespace qze2e {
namespace {

const char kPasscode[] = "e2e-pass";

// Gives -1 when the folder cannot be opened, which keeps a failure apart from an empty folder's 0.
int countEntries(const char* folder) {
  DIR* directory = opendir(folder);
  if (directory == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(directory);
  return count;
}

// The notification is recorded before the hook runs, so a hook that reads the record already finds
// it there. The hook runs inside the engine's callback and holds the engine up for as long as it
// blocks; tests use this to freeze a step.
void onCastNotify(int status, int result, const void* extra) {
  Notification notification{status, result, {}};
  if (status == QZ_CAST_NOTIFY_STATUS_STARTED && extra != nullptr) {
    notification.castId = static_cast<const char*>(extra);
  }
  EngineRecord::instance().addNotification(notification);
  EngineRecord::instance().runNotificationHook(notification);
}

void onExtCmd(int, const CM_ExtCmdData* data, int) {
  // The text is built from pointer and size, so it needs no terminator and keeps embedded zero
  // bytes.
  if (data != nullptr && data->data != nullptr)
    EngineRecord::instance().addCommand(std::string(data->data, data->size));
}

void onVideoPush(const CM_VideoPushData* data) {
  // The time is taken before addFrame() asks for the lock, so waiting for a reader does not shift
  // it. The picture bytes are not kept.
  EngineRecord::instance().addFrame(
      PushedFrame{data->sequenceNo, data->frameType, data->size, std::chrono::steady_clock::now()});
}

}  // namespace

int openDescriptorCount() {
  // The listing's own descriptor is open while it is read.
  return countEntries("/proc/self/fd") - 1;
}

int threadCount() { return countEntries("/proc/self/task"); }

// The engine's callbacks are plain functions that are handed no recorder, so they reach it through
// this one object. Its entries outlive a session until clear() is called.
EngineRecord& EngineRecord::instance() {
  static EngineRecord record;
  return record;
}

void EngineRecord::addNotification(const Notification& notification) {
  std::lock_guard<std::mutex> guard(mutex_);
  notifications_.push_back(notification);
  changed_.notify_all();
}

void EngineRecord::setNotificationHook(std::function<void(const Notification&)> hook) {
  std::lock_guard<std::mutex> guard(mutex_);
  hook_ = std::move(hook);
}

void EngineRecord::runNotificationHook(const Notification& notification) const {
  std::function<void(const Notification&)> hook;
  {
    // The hook is copied under the lock and called outside it. Called under it, a hook that reads
    // the record would deadlock, and one that blocks would stop the test's thread from reading.
    std::lock_guard<std::mutex> guard(mutex_);
    hook = hook_;
  }
  if (hook) hook(notification);
}

void EngineRecord::addCommand(std::string text) {
  std::lock_guard<std::mutex> guard(mutex_);
  commands_.push_back(std::move(text));
  changed_.notify_all();
}

void EngineRecord::addFrame(const PushedFrame& frame) {
  std::lock_guard<std::mutex> guard(mutex_);
  frames_.push_back(frame);
  changed_.notify_all();
}

void EngineRecord::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  // The hook goes too, so one test's hook cannot run in the next.
  hook_ = nullptr;
  notifications_.clear();
  commands_.clear();
  frames_.clear();
}

std::vector<Notification> EngineRecord::notifications() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return notifications_;
}

std::vector<std::string> EngineRecord::commands() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return commands_;
}

std::vector<PushedFrame> EngineRecord::frames() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return frames_;
}

size_t EngineRecord::countNotifications(int status) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return countLocked(status);
}

// The caller must hold mutex_. The wait below uses this rather than countNotifications(), which
// would lock the same non-recursive mutex again.
size_t EngineRecord::countLocked(int status) const {
  size_t count = 0;
  for (const Notification& notification : notifications_) count += notification.status == status ? 1 : 0;
  return count;
}

size_t EngineRecord::frameCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return frames_.size();
}

bool EngineRecord::waitForNotification(int status, size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping, so a count reached earlier returns true at once, and
  // it is tested a last time when the limit passes.
  return changed_.wait_for(lock, limit, [&] { return countLocked(status) >= count; });
}

bool EngineRecord::waitForFrames(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return frames_.size() >= count; });
}

bool EngineRecord::waitForCommands(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return commands_.size() >= count; });
}

// `size` must hold the five head bytes and the sequence number, since both are copied in
// unchecked, and `idrInterval` must not be 0. With an interval of 30, frames 1, 31 and 61 are
// IDRs, besides those the request demands.
boardsim::FrameSourceFn syntheticFrames(int idrInterval, size_t size) {
  return [idrInterval, size](const boardsim::FrameRequest& request, boardsim::AccessUnit& out) {
    out.idr = request.idrRequired || request.sequence % idrInterval == 1;
    out.bytes.assign(size, 0xA5);
    const uint8_t head[] = {0, 0, 0, 1, uint8_t(out.idr ? 0x65 : 0x41)};
    std::memcpy(out.bytes.data(), head, sizeof(head));
    std::memcpy(out.bytes.data() + sizeof(head), &request.sequence, sizeof(request.sequence));
    return true;
  };
}

// Frames 4, 5, 7 give "frame 7 after 5". An empty list or a single frame has no break.
std::string sequenceBreak(const std::vector<PushedFrame>& frames) {
  for (size_t i = 1; i < frames.size(); ++i) {
    if (frames[i].sequenceNo != frames[i - 1].sequenceNo + 1) {
      return "frame " + std::to_string(frames[i].sequenceNo) + " after " + std::to_string(frames[i - 1].sequenceNo);
    }
  }
  return {};
}

size_t connectionCount(const boardsim::BoardSim& sim, boardsim::ConnectionKind type) {
  size_t count = 0;
  for (const boardsim::ConnectionRecord& connection : sim.connections()) count += connection.type == type ? 1 : 0;
  return count;
}

void setConfig(const char* name, const std::string& value) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(name, value.c_str());
}

EngineSession::EngineSession(int judgementTimeMs) {
  setConfig("QZ_SERVER_ADDRESS", "127.0.0.1");
  setConfig("QZ_APP_PASSWORD", kPasscode);
  setConfig("QZ_NETWORK_ERR_JUDGEMENT_TIME", std::to_string(judgementTimeMs));
  CM_CallbackFuncs callbacks{onCastNotify};
  CM_PlayerVideoRenderingParam rendering{};
  qzccm_client_init(&callbacks, &rendering);
  g_pExtCmdNotifyFunc = onExtCmd;
  g_pVideoPushFunc = onVideoPush;
}

// The engine disconnects while its peer still runs; stopping the simulator first would look to it
// like a lost connection.
EngineSession::~EngineSession() {
  qzccm_client_disconnect();
  stopSim();
}

boardsim::BoardSimConfig EngineSession::simConfig() {
  boardsim::BoardSimConfig config;
  config.passcode = kPasscode;
  config.runSeconds = 120;
  return config;
}

bool EngineSession::startSim(const boardsim::BoardSimConfig& config, std::string& error) {
  // An earlier simulator is destroyed here. After a failed start the new one stays in sim_ until
  // stopSim() or the next start.
  sim_ = std::make_unique<boardsim::BoardSim>(config);
  if (!sim_->start(error)) return false;
  // The ports are read back from the running simulator, so they can be set only after start()
  // succeeded.
  setConfig("QZ_SERVER_PORT", std::to_string(sim_->serverPort()));
  setConfig("QZ_ENGINE_PORT", std::to_string(sim_->enginePort()));
  return true;
}

void EngineSession::stopSim() {
  if (sim_ != nullptr) sim_->stop();
  sim_.reset();
}

int EngineSession::connect() { return qzccm_client_connect(); }

int EngineSession::disconnect() { return qzccm_client_disconnect(); }

int EngineSession::sendCommand(const std::string& text) {
  CM_ExtCmdData command{static_cast<int32_t>(text.size()), text.data()};
  return qzccm_client_send_ext_cmd(&command);
}

}  // namespace qze2e
