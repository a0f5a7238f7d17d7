// The end-to-end harness: the engine driven through its public qzccm_client_ calls against an
// in-process board simulator, with every callback recorded, and counts of the process's open
// descriptors and threads. The recorder is written on the engine's event and player threads and
// read from the test's thread under its lock; EngineSession itself lives on the test's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/BoardSim.h"

namespace qze2e {

// The process's open descriptors and threads (from /proc/self).
int openDescriptorCount();
int threadCount();

struct Notification {
  int status = 0;
  int result = 0;
  std::string castId;  // QZ_CAST_NOTIFY_STATUS_STARTED only
};

struct PushedFrame {
  int32_t sequenceNo = 0;
  int32_t frameType = 0;
  int32_t size = 0;
  std::chrono::steady_clock::time_point pushedAt;
};

// Everything the engine handed to the application.
class EngineRecord {
 public:
  static EngineRecord& instance();

  void addNotification(const Notification& notification);
  // Called on the engine's event thread after each notification is recorded; empty: none.
  void setNotificationHook(std::function<void(const Notification&)> hook);
  void runNotificationHook(const Notification& notification) const;
  void addCommand(std::string text);
  void addFrame(const PushedFrame& frame);
  void clear();

  std::vector<Notification> notifications() const;
  std::vector<std::string> commands() const;
  std::vector<PushedFrame> frames() const;
  size_t countNotifications(int status) const;
  size_t frameCount() const;
  // Waits until `status` was notified at least `count` times; false when `limit` passed first.
  bool waitForNotification(int status, size_t count, std::chrono::milliseconds limit) const;
  bool waitForFrames(size_t count, std::chrono::milliseconds limit) const;
  bool waitForCommands(size_t count, std::chrono::milliseconds limit) const;

 private:
  size_t countLocked(int status) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::function<void(const Notification&)> hook_;
  std::vector<Notification> notifications_;
  std::vector<std::string> commands_;
  std::vector<PushedFrame> frames_;
};

// One process's engine (initialised once) and the simulator it talks to.
class EngineSession {
 public:
  // qzccm_client_init with the recording callbacks and this error judgement time; hooks installed.
  explicit EngineSession(int judgementTimeMs = 2000);
  ~EngineSession();  // disconnects and stops the simulator
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // A simulator configuration with this harness's passcode and run time.
  static boardsim::BoardSimConfig simConfig();
  // Starts the simulator and points the engine's configuration at it; false with `error`.
  bool startSim(const boardsim::BoardSimConfig& config, std::string& error);
  void stopSim();
  boardsim::BoardSim* sim() const { return sim_.get(); }

  int connect();
  int disconnect();
  int sendCommand(const std::string& text);

 private:
  std::unique_ptr<boardsim::BoardSim> sim_;
};

// A frame source of small stand-in pictures (the engine does not decode): an IDR whenever one is
// required and every `idrInterval` frames, each `size` bytes carrying its sequence number.
boardsim::FrameSourceFn syntheticFrames(int idrInterval = 30, size_t size = 1500);

// Empty when the pushed frames are numbered first, first+1, ... with none repeated or missing;
// else the first break, as text.
std::string sequenceBreak(const std::vector<PushedFrame>& frames);

// The simulator's connections of one QZTP type.
size_t connectionCount(const boardsim::BoardSim& sim, boardsim::ConnectionKind type);

// Sets one engine configuration value by its key name.
void setConfig(const char* name, const std::string& value);

}  // namespace qze2e
