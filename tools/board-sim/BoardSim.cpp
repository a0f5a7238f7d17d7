/*
 * Assembles the simulator and owns its parts: canvas, live picture and board behaviour, then the
 * session server, one or two engines and an optional file API. Commands from the client come in
 * through the configuration's extension handler, reach the board, and its answers go out through
 * whichever engine is active. run_ marks the simulator as started and is shared by the session and
 * the engines. Start builds the parts in order of dependence, and stop takes them down with the
 * users first.
 */
#include "tools/board-sim/BoardSim.h"

namespace boardsim {

BoardSim::BoardSim(BoardSimConfig config, Recorder::EventFn onEvent)
    : config_(std::move(config)), recorder_(std::move(onEvent)) {}

BoardSim::~BoardSim() { stop(); }

bool BoardSim::start(std::string& error) {
  if (run_) {
    error = "already started";
    return false;
  }
  // The switch cast id is checked even when no switch engine is configured.
  if (config_.sessionId.size() != 32 || config_.castId.size() != 32 || config_.switchCastId.size() != 32) {
    error = "session id and cast ids must have 32 characters";
    return false;
  }
  // The board goes first because it puts the frame source and the command handler into config_,
  // from which the servers are then built.
  if (!startBoard(error)) return false;
  run_ = std::make_unique<RunControl>(config_.runSeconds);
  session_ = std::make_unique<SessionServer>(config_, recorder_, *run_);
  // The first failure skips the remaining steps and leaves its reason in error; stop() then clears
  // whatever had been built, which works because run_ is already set.
  bool started = session_->start(error) && startEngines(error) && startFileApi(error);
  if (!started) {
    stop();
    return false;
  }
  serverPort_ = session_->port();
  enginePort_ = engine_->port();
  recorder_.event(-1, "started", startedDetail());
  return true;
}

std::string BoardSim::startedDetail() const {
  std::string detail = "server " + config_.serverAddress + ":" + std::to_string(serverPort()) + " engine " +
                       config_.engineAddress + ":" + std::to_string(enginePort());
  if (fileApi_) detail += " file api " + config_.fileApi.address + ":" + std::to_string(fileApi_->port());
  return detail + (config_.runSeconds > 0 ? " run " + std::to_string(config_.runSeconds) + " s" : " run until stopped");
}

bool BoardSim::startBoard(std::string& error) {
  // With neither the live picture nor the board wanted there is no canvas, and the size rules
  // below do not apply.
  if (!config_.livePicture.enabled && !config_.board.enabled) return true;
  const VideoEntry& video = config_.video;
  if (video.width < 16 || video.height < 16 || video.width % 2 != 0 || video.height % 2 != 0) {
    error = "the picture size must be even and at least 16x16";
    return false;
  }
  canvas_ = std::make_unique<BoardCanvas>(video.width, video.height, config_.livePicture.pageNumber);
  if (config_.livePicture.enabled) {
    picture_ = std::make_unique<LivePicture>(*canvas_, video, config_.livePicture.idrIntervalFrames);
    if (!picture_->initialize(error)) return false;
    config_.frameSource = picture_->asSource();
  }
  if (config_.board.enabled) {
    board_ = std::make_unique<BoardBehaviour>(config_.board, *canvas_, recorder_);
    // The caller's handler is copied before the member is replaced; reading the member inside the
    // lambda would make it call itself. The caller hears each command before the board acts on it.
    auto callerHandler = config_.onExtensionCommand;
    config_.onExtensionCommand = [this, callerHandler](const std::string& text) {
      if (callerHandler) callerHandler(text);
      board_->handleCommand(text, [this](const std::string& reply) { return sendExtensionCommand(reply); });
    };
  }
  return true;
}

bool BoardSim::startEngines(std::string& error) {
  // A free port on the engine's address may be taken on the switch engine's address: try others.
  const int attempts = config_.enginePort == 0 && !config_.switchEngineAddress.empty() ? 8 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    switchEngine_.reset();
    engine_ = std::make_unique<EngineServer>(config_, recorder_, *run_, sourceLock_, "engine", config_.engineAddress,
                                             config_.castId, config_.castType);
    if (!engine_->listen(config_.enginePort, error)) return false;
    // Set before connections are served, so that the first cast already finds the handler in
    // place.
    engine_->setCastStartHandler(castStartHandler());
    if (config_.switchEngineAddress.empty()) {
      engine_->serveConnections();
      return true;
    }
    // The client reaches every engine at its one configured engine port.
    switchEngine_ =
        std::make_unique<EngineServer>(config_, recorder_, *run_, sourceLock_, "switch-engine",
                                       config_.switchEngineAddress, config_.switchCastId, config_.switchCastType);
    if (switchEngine_->listen(engine_->port(), error)) {
      switchEngine_->setCastStartHandler(castStartHandler());
      engine_->setSwitchTarget(config_.switchEngineAddress, config_.switchCastId, config_.switchCastType);
      // Neither engine serves until both are listening, so a failed attempt drops no connection
      // that was already being served.
      engine_->serveConnections();
      switchEngine_->serveConnections();
      return true;
    }
  }
  // Every attempt found the port taken on the second address; error holds the last reason.
  return false;
}

bool BoardSim::startFileApi(std::string& error) {
  if (!config_.fileApi.enabled) return true;
  FileApiConfig fileApi = config_.fileApi;
  // The file API gets its own copy of its settings, with the simulator's run time in place of
  // whatever was set there.
  fileApi.runSeconds = config_.runSeconds;
  fileApi_ = std::make_unique<FileApiServer>(fileApi);
  return fileApi_->start(error);
}

void BoardSim::stop() {
  // A second call, or the destructor after an explicit stop, finds no run_ and does nothing.
  if (!run_) return;
  run_->stop();
  fileApi_.reset();
  recorder_.event(-1, "stopped", "");
  // Engines and session go before run_, which they were given by reference. The board follows the
  // engines because their handlers call it, and the canvas comes last because both picture and
  // board were built on it.
  switchEngine_.reset();
  engine_.reset();
  session_.reset();
  run_.reset();
  board_.reset();
  picture_.reset();
  canvas_.reset();
}

void BoardSim::waitForEnd() {
  if (run_) run_->waitForEnd();
}

bool BoardSim::running() const { return run_ && run_->running(); }

uint16_t BoardSim::serverPort() const { return serverPort_; }

uint16_t BoardSim::enginePort() const { return enginePort_; }

// The switch engine counts as active only while it has a download; otherwise the first engine is
// used, which is null before a start and after a stop.
EngineServer* BoardSim::activeEngine() const {
  if (switchEngine_ && switchEngine_->hasDownload()) return switchEngine_.get();
  return engine_.get();
}

bool BoardSim::sendExtensionCommand(const std::string& text) {
  EngineServer* engine = activeEngine();
  return engine && engine->sendExtensionCommand(text);
}

bool BoardSim::endCast() {
  EngineServer* engine = activeEngine();
  return engine && engine->endCast();
}

bool BoardSim::switchCast() { return engine_ && engine_->switchCast(); }

std::function<void(EngineServer&)> BoardSim::castStartHandler() {
  if (!config_.board.enabled || !config_.board.reportOnCastStart) return nullptr;
  return [this](EngineServer& engine) {
    // Replies go to the engine whose cast has just started, not through activeEngine(), which
    // might choose the other one.
    const auto reply = [&engine](const std::string& text) { return engine.sendExtensionCommand(text); };
    board_->reportOperationCondition(reply);
    board_->reportDisplayInput(reply);
  };
}

bool BoardSim::sendOperationCondition() {
  bool sent = false;
  if (board_)
    board_->reportOperationCondition([&](const std::string& text) { return sent = sendExtensionCommand(text); });
  return sent;
}

bool BoardSim::sendDisplayInput() {
  bool sent = false;
  if (board_) board_->reportDisplayInput([&](const std::string& text) { return sent = sendExtensionCommand(text); });
  return sent;
}

void BoardSim::setBoardState(const BoardState& state) {
  if (board_) board_->setState(state);
}

void BoardSim::setEngineOutage(EngineOutage outage) {
  for (EngineServer* engine : {engine_.get(), switchEngine_.get()}) {
    if (!engine) continue;
    if (outage == EngineOutage::kNone) {
      engine->serveAgain();
    } else {
      // The flag is true for kRefuseAll alone; any other outage passes false.
      engine->dropConnections(outage == EngineOutage::kRefuseAll);
    }
  }
}

bool BoardSim::setSessionOutage(SessionOutage outage, std::string& error) {
  if (!session_) {
    error = "not started";
    return false;
  }
  return session_->setOutage(outage, error);
}

}  // namespace boardsim
