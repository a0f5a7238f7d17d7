/*
 * Replaces the cast engine in tests by defining the C functions the client calls and letting a
 * test script their results. A successful connect starts an event thread that delivers
 * notifications and commands one after another, and a disconnect stops it. Video frames go through
 * a separate player thread that starts at the first init and runs on across sessions. State sits
 * in one Engine object under one lock, which is released while client callbacks run. Tests set
 * results and notifications first, let the client connect, then read back what was recorded.
 */
#include "tests/client/standin/QZCCMStandIn.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "client/QZTime.h"

// Read on the event thread at the moment a command is delivered; while it is null, commands are
// dropped.
CM_ExtCmdNotifyFunc g_pExtCmdNotifyFunc = nullptr;
// Read at each connect, so requestedCastIds shows what it held at that moment.
const char* g_pRequestedCastId = nullptr;

namespace qzstandin {

namespace {

// Written over each buffer once the client's callback has returned, so a client that kept the
// pointer instead of copying reads garbage and the test fails.
constexpr unsigned char kGarbage = 0xA5;
// Heap memory is normally aligned to at least 8 bytes, so starting 4 bytes in gives an address
// that does not suit 64-bit fields. A receiver has to copy such a record out.
constexpr size_t kExtraOffset = 4;
constexpr std::chrono::microseconds kFloodPace(50);  // about 20,000 notifications a second

using Task = std::function<void()>;

// Never destroyed: the player thread and a forgotten event thread may outlive main.
struct Engine {
  // Guards the other fields of this struct; it is not recursive, so it must not be held while
  // client code runs.
  std::mutex lock;
  // Shared by the event thread, the player thread and a waiting disconnect, which is why it is
  // signalled with notify_all.
  std::condition_variable wake;
  CM_CastNotifyFunc castNotify = nullptr;

  // Taken from the front, one for each connect; once empty, connects succeed.
  std::vector<int> connectResults;
  std::function<void()> connectHook;
  std::vector<Notification> onConnect;
  int floodLeft = 0;
  Notification flood;
  int sendResult = 0;
  int versionResult = 0;
  std::string qztpVersion = "qztp/1.1";
  std::string extCmdVersion = "1.2";

  // While false, raised notifications and commands are dropped instead of queued.
  bool sessionRunning = false;
  bool stopEventThread = false;
  // Lets disconnect wait with a time limit, which std::thread::join does not offer.
  bool eventThreadFinished = false;
  std::thread eventThread;
  // Kept apart from the player's tasks, because each thread runs only its own queue, in order.
  std::deque<Task> eventTasks;
  std::deque<Task> playerTasks;
  bool playerStarted = false;

  std::vector<std::string> calls;
  std::vector<uint64_t> connectTimes;
  std::vector<std::string> sent;
  std::vector<std::string> castIds;
  int notified = 0;
  bool disconnectTimedOut = false;
};

Engine& engine() {
  static Engine* instance = new Engine();
  return *instance;
}

// The caller must hold the lock.
void record(Engine& e, const char* call) { e.calls.push_back(call); }

void deliver(const Notification& n) {
  Engine& e = engine();
  CM_CastNotifyFunc notify;
  {
    std::lock_guard<std::mutex> guard(e.lock);
    // Copied under the lock and called without it, so the callback may itself call functions that
    // lock the engine.
    notify = e.castNotify;
  }
  // Like the engine's event records, the extra is only 4-byte aligned.
  std::vector<char> buffer(kExtraOffset + n.extra.size());
  std::copy(n.extra.begin(), n.extra.end(), buffer.begin() + kExtraOffset);
  // hasExtra tells a null pointer from an extra that is present but empty.
  if (notify) notify(n.status, n.result, n.hasExtra ? buffer.data() + kExtraOffset : nullptr);
  std::memset(buffer.data(), kGarbage, buffer.size());
  std::lock_guard<std::mutex> guard(e.lock);
  // Counted after the callback has returned, so a test that sees the count rise knows the
  // notification has been handled. It counts even if no callback is set.
  ++e.notified;
}

void eventThreadMain() {
  Engine& e = engine();
  std::unique_lock<std::mutex> guard(e.lock);
  while (!e.stopEventThread) {
    if (!e.eventTasks.empty()) {
      // Moved out and removed before the lock is released, so others can add to the queue while
      // the task runs.
      Task task = std::move(e.eventTasks.front());
      e.eventTasks.pop_front();
      guard.unlock();
      task();
      guard.lock();
    } else if (e.floodLeft > 0) {
      // The flood only runs when no task is queued, so a raised notification goes ahead of what is
      // left of it.
      --e.floodLeft;
      const Notification flood = e.flood;
      guard.unlock();
      deliver(flood);
      std::this_thread::sleep_for(kFloodPace);
      guard.lock();
    } else {
      // Needs no condition of its own, since the loop checks everything again after each wake.
      e.wake.wait(guard);
    }
  }
  e.eventThreadFinished = true;
  e.wake.notify_all();
}

// Has no way out: the thread is detached and waits for frames until the process ends.
void playerThreadMain() {
  Engine& e = engine();
  std::unique_lock<std::mutex> guard(e.lock);
  for (;;) {
    e.wake.wait(guard, [&e] { return !e.playerTasks.empty(); });
    Task task = std::move(e.playerTasks.front());
    e.playerTasks.pop_front();
    guard.unlock();
    task();
    guard.lock();
  }
}

void queueEventTask(Task task) {
  Engine& e = engine();
  std::lock_guard<std::mutex> guard(e.lock);
  // Without a session there is no event thread to run the task, and keeping it would let it show
  // up in the next session.
  if (!e.sessionRunning) return;
  e.eventTasks.push_back(std::move(task));
  e.wake.notify_all();
}

}  // namespace

Notification notification(int status, int result) {
  Notification n;
  n.status = status;
  n.result = result;
  return n;
}

Notification notificationWithText(int status, int result, const std::string& text) {
  Notification n = notification(status, result);
  n.extra = text;
  // The ending zero is part of the extra, so "CAST-A" takes 7 bytes and can be read as a C string.
  n.extra.push_back('\0');
  n.hasExtra = true;
  return n;
}

Notification frameNotification(uint64_t encodeCTime, uint64_t receiveCTime, int32_t size, int32_t sequenceNo) {
  CM_VideoFrameNotifyInfo info = {};
  info.encodeCTime = encodeCTime;
  // The end of encoding is put 7 after its start: 1000 gives 1007.
  info.encodeETime = encodeCTime + 7;
  info.receiveCTime = receiveCTime;
  info.frameSize = size;
  info.frameType = 1;
  info.sequenceNo = sequenceNo;
  Notification n = notification(QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED, 0);
  // Carries the raw bytes of the struct, which deliver then places at the 4-byte offset.
  n.extra.assign(reinterpret_cast<const char*>(&info), sizeof(info));
  n.hasExtra = true;
  return n;
}

// With {-1, 0} the first connect fails and the second succeeds, as do those after it.
void setConnectResults(const std::vector<int>& results) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().connectResults = results;
}

void setConnectHook(const std::function<void()>& hook) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().connectHook = hook;
}

void setOnConnect(const std::vector<Notification>& notifications) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().onConnect = notifications;
}

// Sent only while a session runs, and a disconnect drops the rest. With the pause after each one,
// 1000 notifications take at least 50 ms.
void setFlood(const Notification& notification, int count) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().flood = notification;
  engine().floodLeft = count;
  engine().wake.notify_all();
}

void setSendResult(int result) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().sendResult = result;
}

void setEngineVersion(int result, const std::string& qztpVersion, const std::string& extCmdVersion) {
  std::lock_guard<std::mutex> guard(engine().lock);
  engine().versionResult = result;
  engine().qztpVersion = qztpVersion;
  engine().extCmdVersion = extCmdVersion;
}

// Returns before the client has seen the notification; castNotifyCount tells when it has been
// handled.
void raise(const Notification& notification) {
  queueEventTask([notification] { deliver(notification); });
}

void receiveCommand(const std::string& text, int kind) {
  queueEventTask([text, kind] {
    std::vector<char> buffer(text.begin(), text.end());
    // The size leaves out any ending zero and the buffer has none: "abc" arrives as 3 bytes, so
    // the client must go by the size.
    const CM_ExtCmdData data = {static_cast<int32_t>(buffer.size()), buffer.data()};
    if (g_pExtCmdNotifyFunc) g_pExtCmdNotifyFunc(kind, &data, 0);
    if (!buffer.empty()) std::memset(buffer.data(), kGarbage, buffer.size());
  });
}

void pushFrame(const std::string& bytes, int frameType, int sequenceNo) {
  Engine& e = engine();
  std::lock_guard<std::mutex> guard(e.lock);
  // Needs no session, only the player thread; frames queued before the first init wait for it. The
  // time stamp is taken when the frame is pushed, not when it is queued.
  e.playerTasks.push_back([bytes, frameType, sequenceNo] {
    std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
    const CM_VideoPushData frame = {buffer.data(), static_cast<int32_t>(buffer.size()), frameType, sequenceNo,
                                    qz::getCurrentTimeMillis()};
    qzpi_video_push(&frame);
    if (!buffer.empty()) std::memset(buffer.data(), kGarbage, buffer.size());
  });
  e.wake.notify_all();
}

std::vector<std::string> calls() {
  std::lock_guard<std::mutex> guard(engine().lock);
  // Returns a copy made under the lock, so the caller can look through it while the engine goes on
  // recording.
  return engine().calls;
}

std::vector<uint64_t> connectTimes() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().connectTimes;
}

std::vector<std::string> sentCommands() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().sent;
}

std::vector<std::string> requestedCastIds() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().castIds;
}

int castNotifyCount() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().notified;
}

bool connected() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().sessionRunning;
}

bool disconnectTimedOut() {
  std::lock_guard<std::mutex> guard(engine().lock);
  return engine().disconnectTimedOut;
}

}  // namespace qzstandin

using qzstandin::engine;

extern "C" {

int qzccm_client_init(const CM_CallbackFuncs* callbacks, const CM_PlayerVideoRenderingParam* rendering) {
  // Refused before anything is recorded, so such a call does not show up in calls().
  if (!callbacks || !rendering) return -2;
  auto& e = engine();
  std::lock_guard<std::mutex> guard(e.lock);
  qzstandin::record(e, "init");
  e.castNotify = callbacks->castNotify;
  // The client may call init again; the callback is then replaced, but there is still just one
  // player thread.
  if (!e.playerStarted) {
    e.playerStarted = true;
    std::thread(qzstandin::playerThreadMain).detach();
  }
  return 0;
}

int qzccm_client_connect(void) {
  auto& e = engine();
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(e.lock);
    qzstandin::record(e, "connect");
    e.connectTimes.push_back(qz::getCurrentTimeMillis());
    e.castIds.push_back(g_pRequestedCastId ? g_pRequestedCastId : "(null)");
    hook = e.connectHook;
  }
  // Runs without the lock, so the hook may use the setters or block to hold this connect up.
  if (hook) hook();
  std::lock_guard<std::mutex> guard(e.lock);
  // Chosen after the hook, so a result the hook sets already applies to this attempt.
  int result = 0;
  if (!e.connectResults.empty()) {
    result = e.connectResults.front();
    e.connectResults.erase(e.connectResults.begin());
  }
  // A joinable event thread means a session already exists. Assigning a new thread to it would end
  // the process, so the running session is left as it is.
  if (result != 0 || e.eventThread.joinable()) return result;
  e.sessionRunning = true;
  e.stopEventThread = false;
  e.eventThreadFinished = false;
  // Queued while the lock is still held, so these come before anything a test raises in the new
  // session.
  for (const qzstandin::Notification& n : e.onConnect) {
    e.eventTasks.push_back([n] { qzstandin::deliver(n); });
  }
  e.eventThread = std::thread(qzstandin::eventThreadMain);
  return 0;
}

int qzccm_client_disconnect(void) {
  auto& e = engine();
  std::thread finished;
  {
    std::unique_lock<std::mutex> guard(e.lock);
    qzstandin::record(e, "disconnect");
    e.sessionRunning = false;
    e.floodLeft = 0;
    // Notifications that have not been delivered by now are dropped, but a callback already
    // running goes on to its end.
    e.eventTasks.clear();
    if (!e.eventThread.joinable()) return 0;
    e.stopEventThread = true;
    e.wake.notify_all();
    // The wait releases the lock, which the event thread needs to finish. Running over five
    // seconds is only noted for the test. Disconnect must come from another thread, as the event
    // thread cannot finish while it waits here for itself.
    if (!e.wake.wait_for(guard, std::chrono::seconds(5), [&e] { return e.eventThreadFinished; })) {
      e.disconnectTimedOut = true;
    }
    // Moved out under the lock, so eventThread is no longer joinable and a later connect can start
    // a new one.
    finished = std::move(e.eventThread);
  }
  // Joined without the lock, so a callback that is still running can take it and return.
  finished.join();
  return 0;
}

int qzccm_client_send_ext_cmd(const CM_ExtCmdData* command) {
  // An empty command may have null data; a negative size, or null data with a size above 0, is
  // refused and not recorded.
  if (!command || command->size < 0 || (command->size > 0 && !command->data)) return -2;
  auto& e = engine();
  std::lock_guard<std::mutex> guard(e.lock);
  qzstandin::record(e, "send");
  // Only accepted commands are kept, while the call itself is recorded in both cases.
  if (e.sendResult == 0) e.sent.emplace_back(command->data, static_cast<size_t>(command->size));
  return e.sendResult;
}

int getActiveEngineVersion(char* qztpVersion, char* extCmdVersion) {
  auto& e = engine();
  std::lock_guard<std::mutex> guard(e.lock);
  // On a failure neither buffer is written.
  if (e.versionResult != 0) return e.versionResult;
  // The caller's buffers must hold 12 and 7 bytes with the ending zero, so longer texts are cut to
  // 11 and 6 characters. "qztp/1.1" needs 9. A null pointer skips that text.
  if (qztpVersion) snprintf(qztpVersion, 12, "%s", e.qztpVersion.c_str());
  if (extCmdVersion) snprintf(extCmdVersion, 7, "%s", e.extCmdVersion.c_str());
  return 0;
}

}  // extern "C"
