// The board simulator for tests and the board-sim program: the QZ server's session service and
// the QZ engine (with a second engine for cast switches) on loopback addresses, recording all
// traffic. start() and stop() on one controlling thread; the send and record accessors from any
// thread. The run stops by itself after the configured run time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/BoardBehaviour.h"
#include "tools/board-sim/BoardCanvas.h"
#include "tools/board-sim/BoardSimConfig.h"
#include "tools/board-sim/EngineServer.h"
#include "tools/board-sim/FileApiServer.h"
#include "tools/board-sim/LivePicture.h"
#include "tools/board-sim/Recorder.h"
#include "tools/board-sim/RunControl.h"
#include "tools/board-sim/SessionServer.h"

namespace boardsim {

class BoardSim {
 public:
  // `onEvent` (optional) sees every event as it is recorded, on the thread that records it.
  explicit BoardSim(BoardSimConfig config, Recorder::EventFn onEvent = nullptr);
  ~BoardSim();
  BoardSim(const BoardSim&) = delete;
  BoardSim& operator=(const BoardSim&) = delete;

  // Binds every listener and starts the threads; false with `error` (nothing left running).
  bool start(std::string& error);
  void stop();
  // Blocks until the run time is over or the run was stopped.
  void waitForEnd();
  bool running() const;

  uint16_t serverPort() const;
  uint16_t enginePort() const;
  const BoardSimConfig& config() const { return config_; }

  // Engine payloads on the active engine's current download connection; false when there is none.
  bool sendExtensionCommand(const std::string& text);
  bool endCast();
  bool switchCast();
  // The board's info commands on demand (board behaviour enabled); false when not sent.
  bool sendOperationCondition();
  bool sendDisplayInput();
  void setBoardState(const BoardState& state);
  // Outages while the run lasts, for a board that goes away (on the controlling thread). Both
  // engines keep listening through either engine outage; kNone lifts a refusal. The session
  // outage is false with `error` when the run is over or its port cannot be bound again.
  void setEngineOutage(EngineOutage outage);
  bool setSessionOutage(SessionOutage outage, std::string& error);
  // The board canvas (live picture or board behaviour enabled), else null.
  const BoardCanvas* canvas() const { return canvas_.get(); }
  // The file API (enabled in the configuration), else null.
  FileApiServer* fileApi() const { return fileApi_.get(); }

  // The record of the run so far.
  std::vector<SimEvent> events() const { return recorder_.events(); }
  std::vector<ConnectionRecord> connections() const { return recorder_.connections(); }
  std::vector<HeaderRecord> headers() const { return recorder_.headers(); }
  std::vector<CommandRecord> commands() const { return recorder_.commands(); }
  size_t countEvents(const std::string& kind) const { return recorder_.countEvents(kind); }
  // Now on the clock of the events' atMs, to time what a test does against what the board saw.
  int64_t elapsedMs() const { return recorder_.elapsedMs(); }
  bool waitForEvents(const std::string& kind, size_t count,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) const {
    return recorder_.waitForEvents(kind, count, limit);
  }

 private:
  // The "started" event: every listening address and the run time.
  std::string startedDetail() const;
  bool startBoard(std::string& error);
  bool startEngines(std::string& error);
  bool startFileApi(std::string& error);
  EngineServer* activeEngine() const;
  std::function<void(EngineServer&)> castStartHandler();

  BoardSimConfig config_;
  Recorder recorder_;
  std::unique_ptr<RunControl> run_;
  std::mutex sourceLock_;
  std::unique_ptr<BoardCanvas> canvas_;
  std::unique_ptr<BoardBehaviour> board_;
  std::unique_ptr<LivePicture> picture_;
  std::unique_ptr<SessionServer> session_;
  std::unique_ptr<EngineServer> engine_;
  std::unique_ptr<EngineServer> switchEngine_;
  std::unique_ptr<FileApiServer> fileApi_;
  uint16_t serverPort_ = 0;
  uint16_t enginePort_ = 0;
};

}  // namespace boardsim
