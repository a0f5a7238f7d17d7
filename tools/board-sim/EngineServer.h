// One simulated QZ engine on a loopback address: accepts QZTP connections, answers time-sync and
// initial-parameter requests on normal connections, streams video frames and engine payloads on
// download connections (with socket rotation), and reads client payloads on upload connections.
// listen() and serveConnections() on the caller's thread; each connection runs on a thread of the run; the send
// functions may be called from any thread and take the current download socket's send lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/BoardSimConfig.h"
#include "tools/board-sim/QztpWire.h"
#include "tools/board-sim/Recorder.h"
#include "tools/board-sim/RunControl.h"
#include "tools/board-sim/SimSocket.h"

namespace boardsim {

class EngineServer {
 public:
  EngineServer(const BoardSimConfig& config, Recorder& recorder, RunControl& run, std::mutex& sourceLock,
               std::string role, std::string address, std::string castId, int castType);
  // Binds the listener (port 0: a free one); then serveConnections starts accepting.
  bool listen(uint16_t port, std::string& error);
  void serveConnections();
  uint16_t port() const { return port_; }
  // Where a cast switch sends the client; without one this engine never switches.
  void setSwitchTarget(const std::string& address, const std::string& castId, int castType);

  // Each sends on the current download connection; false when there is none or the send failed.
  bool sendExtensionCommand(const std::string& text);
  bool endCast();
  bool switchCast();
  bool hasDownload() const;
  // Closes every connection of this engine now (the listener stays); with `refuseFromNow`, each
  // later connection is closed after its request header until the next call without it.
  void dropConnections(bool refuseFromNow);
  // Lifts a refusal; connections are served again.
  void serveAgain();
  // Called on the download connection's thread when a download connection starts a cast (not a
  // rotation), after its response header; may send on this engine.
  void setCastStartHandler(std::function<void(EngineServer&)> handler);

  // The engine clock: monotonic milliseconds plus the configured offset.
  uint64_t now() const;

 private:
  struct Link;
  using LinkPtr = std::shared_ptr<Link>;

  void acceptLoop();
  bool afterFirstDownload(int afterMs) const;
  // Connects to this engine's own listener until its accept queue is full; the sockets hold it so.
  std::vector<SimSocket> fillAcceptQueue();
  void recordClockStep();
  void serve(const LinkPtr& link);
  void forget(const LinkPtr& link);
  // Why a connection of `type` is closed after its request header; empty when it is served.
  std::string refusal(ConnectionKind type) const;
  bool readHeader(Link& link, RequestHeader& header);
  void serveNormal(Link& link, const RequestHeader& header);
  void serveDownload(const LinkPtr& link, const RequestHeader& header);
  void serveUpload(Link& link);
  bool sendResponseHeader(Link& link, ConnectionKind type);
  bool sendOn(Link& link, const Bytes& bytes, const std::string& what);
  bool sendToDownload(const Bytes& bytes, const std::string& what);
  // Answers true when `link` becomes the current download at once (a cast starts on it) and
  // false when it waits as a rotation's next socket; `firstEver` tells the engine's first one.
  bool registerDownload(const LinkPtr& link, bool& firstEver);
  void announceCastStart();
  bool isCurrentDownload(const LinkPtr& link) const;
  bool handOverIfDue(const LinkPtr& link);
  void leaveDownload(const LinkPtr& link);
  void runScriptedCastEvents();
  bool sendFrame(Link& link, bool& idrRequired, int& framesSent);
  // Sends the configured broken payload; answers whether the socket is to stay open.
  bool sendPayloadFault(Link& link);
  bool silent() const;
  int64_t sinceFirstDownloadMs() const;
  void drainUntilClosed(Link& link, int limitMs);
  void handleUploadPayload(Link& link, const Payload& payload, bool& ended);

  const BoardSimConfig& config_;
  Recorder& recorder_;
  RunControl& run_;
  std::mutex& sourceLock_;
  const std::string role_;
  const std::string address_;
  const std::string castId_;
  const int castType_;  // 9: a waiting cast, which shows no video
  SimSocket listener_;
  uint16_t port_ = 0;

  std::atomic<bool> refusing_{false};

  mutable std::mutex mutex_;    // guards everything below
  std::vector<LinkPtr> links_;  // every connection being served
  std::string switchAddress_;
  std::string switchCastId_;
  int switchCastType_ = 0;
  LinkPtr currentDownload_;  // the socket frames and engine payloads go to
  LinkPtr nextDownload_;
  std::function<void(EngineServer&)> castStartHandler_;  // a rotation's next socket, answered and waiting
  bool downloadSeen_ = false;
  std::chrono::steady_clock::time_point firstDownloadAt_;
  bool castEndSent_ = false;
  bool castSwitchSent_ = false;
  bool payloadFaultDone_ = false;
  bool clockStepRecorded_ = false;
  std::atomic<uint32_t> sequence_{0};
};

}  // namespace boardsim
