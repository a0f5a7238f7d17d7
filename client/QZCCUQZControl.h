// QZCCUQZControl: the client's only link to the communication engine. Start, stop and board
// commands are queued from the main thread, engine notifications from the engine's event
// thread; the CCU thread handles the queue every 100 ms, runs the connection state machine
// and raises UI notifications. Frames and board commands go to the listeners directly on the
// engine's threads. The CCU thread never holds the queue lock while it handles events.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "client/QZCCUFrameLog.h"
#include "client/QZCCUListener.h"
#include "client/QZCCUReceiveEvent.h"
#include "client/QZThread.h"
#include "client_common/qzccm_client.h"

namespace qz_client {

enum QZCCUConnectionState {
  QZCCU_STATE_CREATED = 0,
  QZCCU_STATE_IDLE = 1,
  QZCCU_STATE_CONNECTING = 2,
  QZCCU_STATE_CASTING = 3,
  QZCCU_STATE_PAUSED = 4,
  QZCCU_STATE_RECONNECTING = 5,
};

class QZCCUQZControl {
 public:
  static constexpr uint64_t kVideoDelayLimitMillis = 5000;
  static constexpr int kPassIntervalMillis = 100;
  static constexpr int kRetryPauseMillis = 1000;
  static constexpr int kUnknownCompatibility = 10;

  // The control, created on first use (once, on any thread): it initialises the engine and
  // starts the CCU thread. Never destroyed.
  static QZCCUQZControl* getInstance();
  static void createInstance();

  // Main thread: queue a start, a stop, or a board command (the whole text is copied).
  void start();
  void stop();
  void sendExtCommand(const char* text);

  // The retry limit of a lost connection, in seconds; main thread.
  void setRetryCondition(int seconds);
  int getConnectionState() const { return state_.load(); }
  bool isCasting() const { return state_.load() == QZCCU_STATE_CASTING; }

  // Any thread; usable before the control exists. The queue takes ownership of the event.
  static void pushEvent(QZCCUReceiveEvent* event);
  // Registering twice keeps one entry; removing an absent listener changes nothing.
  // removeListener waits for a slot of the listener running on another thread.
  static void addListener(QZCCUListener* listener);
  static void removeListener(QZCCUListener* listener);
  // Calls slot 3 of every listener, in registration order, on the calling thread.
  static void notifyUIEvent(const QZCCUUINotifyEvent* event);

  // Engine callbacks.
  static void onCastNotify(int code, int param, const void* data);
  static void onVideoFrame(const CM_VideoPushData* frame);
  static void onExtCommand(int kind, const CM_ExtCmdData* data, int value);

  // Engine code and server result conversions; no control state (engine event thread).
  static const char* getCastNotifyName(int code);
  static void convertCastNotify(int code, int param, int* kind, int* detail);
  static void getServerVersion(std::string* qztpVersion, std::string* extCmdVersion);
  static int checkServerResult(int result, const std::string& qztpVersion, const std::string& extCmdVersion);
  static void convertServerResult(int result, int* kind, int* detail);

 private:
  QZCCUQZControl();
  QZCCUQZControl(const QZCCUQZControl&) = delete;
  QZCCUQZControl& operator=(const QZCCUQZControl&) = delete;

  void initializeQZClient();
  static unsigned threadMain(void* control);
  void runPass();
  void dispatch(QZCCUReceiveEvent* event);
  void queueSelfEvent(std::unique_ptr<QZCCUReceiveEvent> event);
  void logHandler(const char* name) const;

  void processUICommandEvent(QZCCUReceiveEvent* event);
  void processUICommandEventStart();
  void processUICommandEventStop();
  void processUICommandEventPause();
  void processUICommandEventResume();
  void processUICommandEventSendExtCommand(QZCCUReceiveEvent* event);
  void actSendExtCommand(const std::string& text);

  void processNotificationEvent(QZCCUReceiveEvent* event);
  void processNotificationStatusStarted(const QZCCUNotificationEvent* event);
  void processNotificationEngineConnectError();
  void processNotificationServerConnectError();
  void processNotificationServerResponseError(const QZCCUNotificationEvent* event);
  void processNotificationSystemError();
  void processNotificationStatusFinished();
  void processNotificationVideoFrame(const QZCCUNotificationEvent* event);
  void processNotificationServerConnected(const QZCCUNotificationEvent* event);
  void processSelfEventConnectionFailure();

  bool isSessionState() const;
  void connect();
  void resume();
  void startReconnection();
  void retryConnection();
  void retryStep();
  void connectEngine();
  void logConnectionStart() const;
  bool isReconnectionTimeout();
  void connectionFailure();
  void refuse(int detail);
  void endSession();
  void enterIdleAndEnd();
  void notifyConnectionResult();
  void actServerResponseError(int detail);
  void applyStartedEvent(const QZCCUNotificationStartedEvent* event);
  void testVideoDelay(const CM_VideoFrameNotifyInfo& frame);
  void raiseUIEvent(int type);
  void setRequestedCastId(const std::string& castId);

  std::atomic<bool> stopFlag_{false};
  QZThread thread_;
  std::atomic<int> state_{QZCCU_STATE_CREATED};
  std::atomic<int> retryLimitSeconds_{0};
  std::atomic<uint64_t> reconnectionStart_{0};
  int serverCompatibility_ = kUnknownCompatibility;
  // The events of the running pass (CCU thread only); a handler's self events join its end.
  std::deque<std::unique_ptr<QZCCUReceiveEvent>> pass_;
  // The cast id the engine hook g_pRequestedCastId points to while there is one.
  char requestedCastId_[QZCCUNotificationStartedEvent::kCastIdLimit + 1] = {};
  QZCCUFrameLog frameLog_;
};

}  // namespace qz_client
