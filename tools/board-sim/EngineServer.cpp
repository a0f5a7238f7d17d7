/*
 * Runs the simulated engine's connections: an accept loop gives each client a thread, which reads
 * a fixed-size request header and then either answers one batch of requests, streams frames or
 * reads commands. Connections are shared Link objects, so another thread can send on a socket or
 * shut it down while its own thread still serves it. Two slots, the current and the next download,
 * carry socket rotation, and frames, commands and cast events go to the current one. The first
 * download also starts the clock from which the timed faults count. listen must succeed before
 * serveConnections, because the accept loop needs the bound listener and its port. mutex_ is not
 * recursive, so it is released before a call that locks it again or sends.
 */
#include "tools/board-sim/EngineServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace boardsim {

namespace {

// Longest receive wait in the download loop, so the end of the run, a hand-over or a silence fault
// is noticed within about 20 ms.
constexpr int kSliceMs = 20;
// Also the receive slice for headers, uploads and draining, which bounds how late those loops
// notice that the run has ended.
constexpr int kAcceptSliceMs = 100;
constexpr int kSendTimeMs = 2000;
constexpr int kHeaderWaitMs = 30000;
constexpr int kRequestReadMs = 5000;
constexpr int kCloseWaitMs = 3000;
// Checked in readHeader before serveNormal allocates its buffer from the length the client
// declared.
constexpr uint32_t kMaxRequestLength = 64 * 1024;
constexpr size_t kMaxUploadPayload = 4 * 1024 * 1024;
// A download of this cast type stays open and still carries commands and cast events, but
// sendFrame sends no video on it.
constexpr int kWaitingCastType = 9;

// A receive slice that ends when the next frame is due (at least 1 ms, at most one slice), so
// frames go out on time at any rate.
int sliceUntil(std::chrono::steady_clock::time_point due) {
  // The cast drops fractions of a millisecond and the clamp bounds the rest: 33 ms left gives 20,
  // 7.9 ms gives 7, and 0.4 ms or an overdue frame gives 1.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 1, kSliceMs));
}

const char* typeName(int type) {
  switch (type) {
    case kNormal:
      return "normal";
    case kDownload:
      return "download";
    case kUpload:
      return "upload";
    default:
      return "unknown";
  }
}

std::string hexType(uint16_t dataType) {
  // "0x", four digits and the terminator take 7 of the 8 bytes, and a 16-bit value cannot need
  // more digits.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", dataType);
  return text;
}

std::string describe(const RequestHeader& header) {
  return std::string(typeName(header.type)) + " request=" + std::to_string(header.requestId) +
         " life=" + std::to_string(header.socketLifeTime) + " payload=" + std::to_string(header.payloadLength) +
         " cast=" + header.castId + " connect=" + header.connectId;
}

}  // namespace

// The serving thread, links_ and the download slots share ownership, so a sender that copied the
// pointer can still use the object after the connection has left the list. sendLock keeps frames
// and commands from different threads from mixing within one payload. openedAt and lifeTime are
// used only by the connection's own thread.
struct EngineServer::Link {
  SimSocket socket;
  int connection = 0;
  std::mutex sendLock;
  std::chrono::steady_clock::time_point openedAt;
  std::chrono::milliseconds lifeTime{0};  // the socket life time its request header asked for
};

// The configuration, recorder, run and source lock are held by reference and must outlive the
// engine and its threads. Engines given the same source lock take turns calling the frame source.
EngineServer::EngineServer(const BoardSimConfig& config, Recorder& recorder, RunControl& run, std::mutex& sourceLock,
                           std::string role, std::string address, std::string castId, int castType)
    : config_(config),
      recorder_(recorder),
      run_(run),
      sourceLock_(sourceLock),
      role_(std::move(role)),
      address_(std::move(address)),
      castId_(std::move(castId)),
      castType_(castType) {}

bool EngineServer::listen(uint16_t port, std::string& error) {
  if (!listener_.listenOn(address_, port, error)) return false;
  // Read back from the listener because port 0 binds a free port, and fillAcceptQueue later
  // connects to this number.
  port_ = listener_.localPort();
  return true;
}

void EngineServer::serveConnections() {
  run_.spawn("sim-" + role_, [this] { acceptLoop(); });
}

void EngineServer::setSwitchTarget(const std::string& address, const std::string& castId, int castType) {
  std::lock_guard<std::mutex> lock(mutex_);
  switchAddress_ = address;
  switchCastId_ = castId;
  switchCastType_ = castType;
}

// Offset and step are added as signed values, so either can set the clock back: at 100000 ms with
// offset 5000 and step -2000 it reads 105000 before the step and 103000 once the step is due. With
// a step configured this locks mutex_, so a caller must not hold it.
uint64_t EngineServer::now() const {
  const auto sinceBoot =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  const EngineFaults& faults = config_.engineFaults;
  const int64_t step = afterFirstDownload(faults.clockStepAfterMs) ? faults.clockStepMs : 0;
  return static_cast<uint64_t>(sinceBoot.count() + config_.engineClockOffsetMs + step);
}

// Whether a fault timed from the first download (negative: never) is due.
bool EngineServer::afterFirstDownload(int afterMs) const {
  // A delay of 0 is due as soon as the first download registers; before that the elapsed time is
  // -1, which meets no delay.
  if (afterMs < 0) return false;
  const int64_t since = sinceFirstDownloadMs();
  return since >= 0 && since >= afterMs;
}

void EngineServer::recordClockStep() {
  if (!afterFirstDownload(config_.engineFaults.clockStepAfterMs)) return;
  {
    // The flag is tested and set under one lock, so two download threads that both find the step
    // due record it once.
    std::lock_guard<std::mutex> lock(mutex_);
    if (clockStepRecorded_) return;
    clockStepRecorded_ = true;
  }
  recorder_.event(-1, "clock-step",
                  role_ + " clock stepped by " + std::to_string(config_.engineFaults.clockStepMs) + " ms");
}

std::vector<SimSocket> EngineServer::fillAcceptQueue() {
  // The listener's backlog is 16; a few more connects than it holds leave the rest hanging.
  constexpr int kFillers = 24;
  std::vector<SimSocket> fillers;
  for (int i = 0; i < kFillers; ++i) {
    SimSocket filler = SimSocket::startConnect(address_, port_);
    if (filler.valid()) fillers.push_back(std::move(filler));
  }
  recorder_.event(-1, "accept-queue-full", role_ + " stopped accepting");
  return fillers;
}

void EngineServer::acceptLoop() {
  std::vector<SimSocket> fillers;
  while (run_.running()) {
    // Once due this stays due, so the loop never accepts again, while connections already being
    // served carry on.
    if (afterFirstDownload(config_.engineFaults.fullAcceptQueueAfterMs)) {
      // The vector lives as long as this loop, which keeps the filler connects pending. It is
      // filled again only if no filler socket could be opened.
      if (fillers.empty()) fillers = fillAcceptQueue();
      run_.pause(kAcceptSliceMs);
      continue;
    }
    std::string peer;
    SimSocket client = listener_.acceptClient(kAcceptSliceMs, peer);
    if (!client.valid()) continue;
    auto link = std::make_shared<Link>();
    link->socket = std::move(client);
    {
      // Listed before its "open" is recorded: a drop after that event reaches it.
      std::lock_guard<std::mutex> lock(mutex_);
      links_.push_back(link);
    }
    link->connection = recorder_.openConnection(role_, peer);
    link->socket.record(&recorder_, link->connection);
    run_.spawn("sim-qztp", [this, link] { serve(link); });
  }
  listener_.close();
}

// The handlers only return and leave the socket open; closing happens here after each of them, so
// every path ends in forget and a "close" event.
void EngineServer::serve(const LinkPtr& link) {
  RequestHeader header;
  if (readHeader(*link, header)) {
    const auto type = static_cast<ConnectionKind>(header.type);
    recorder_.setType(link->connection, type);
    // Checked after the header is read, since the connection's type is known only then, and after
    // setType, so a refused connection is still recorded with its type.
    const std::string refused = refusal(type);
    if (!refused.empty()) {
      recorder_.event(link->connection, "fault", refused);
    } else if (type == kNormal) {
      serveNormal(*link, header);
    } else if (type == kDownload) {
      serveDownload(link, header);
    } else {
      serveUpload(*link);
    }
  }
  forget(link);
  recorder_.event(link->connection, "close", role_);
}

std::string EngineServer::refusal(ConnectionKind type) const {
  // An outage comes before the refusal of a single type, so its text is the one recorded when both
  // apply.
  if (refusing_) return std::string("refused ") + typeName(type) + " connection (outage)";
  if (config_.engineFaults.refuseType == type) return std::string("refused ") + typeName(type) + " connection";
  return std::string();
}

// Once out of the list no drop can reach the socket, so it is closed here alone; the send lock
// keeps a send from another thread off it meanwhile.
void EngineServer::forget(const LinkPtr& link) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  }
  std::lock_guard<std::mutex> lock(link->sendLock);
  link->socket.close();
}

// A shutdown wakes each connection's thread at once, which then leaves and closes its socket.
void EngineServer::dropConnections(bool refuseFromNow) {
  // Set before the sockets are shut down, so a client that reconnects the moment it is dropped
  // already meets the refusal.
  refusing_ = refuseFromNow;
  size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const LinkPtr& link : links_) dropped += link->socket.shutdown() ? 1 : 0;
  }
  recorder_.event(
      -1, "outage",
      role_ + " dropped " + std::to_string(dropped) + " connections" + (refuseFromNow ? ", refusing new ones" : ""));
}

void EngineServer::serveAgain() {
  // The exchange lets one caller end the outage and record it; a call with no outage in force does
  // nothing.
  if (!refusing_.exchange(false)) return;
  recorder_.event(-1, "outage-lifted", role_ + " serves connections again");
}

// Asks for no more than the bytes still missing from the header, so a normal request's payload
// stays in the socket for serveNormal. A slice in which nothing arrives adds 0 and the loop goes
// on until the deadline.
bool EngineServer::readHeader(Link& link, RequestHeader& header) {
  uint8_t bytes[kRequestHeaderSize];
  size_t have = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeaderWaitMs);
  while (have < kRequestHeaderSize) {
    if (!run_.running() || std::chrono::steady_clock::now() >= deadline) {
      recorder_.event(link.connection, "malformed", "no complete request header (" + std::to_string(have) + " bytes)");
      return false;
    }
    const long got = link.socket.receiveSome(bytes + have, kRequestHeaderSize - have, kAcceptSliceMs);
    if (got < 0) {
      recorder_.event(link.connection, "malformed",
                      "closed before a complete request header (" + std::to_string(have) + " bytes)");
      return false;
    }
    have += static_cast<size_t>(got);
  }
  std::string fault;
  if (!parseRequestHeader(bytes, header, fault)) {
    recorder_.event(link.connection, "malformed", "request header: " + fault);
    return false;
  }
  recorder_.header(link.connection, header);
  recorder_.event(link.connection, "header", describe(header));
  // A wrong cast or connect id is only recorded; the connection is still served.
  if (header.castId != castId_ || header.connectId != config_.sessionId)
    recorder_.event(link.connection, "header-mismatch", "expected cast=" + castId_ + " connect=" + config_.sessionId);
  // Only a normal connection may announce a payload, of up to 65536 bytes. A download or upload
  // header has to give 0, because upload payloads carry their own lengths and are split by the
  // assembler.
  const bool lengthFits =
      header.type == kNormal ? header.payloadLength <= kMaxRequestLength : header.payloadLength == 0;
  if (!lengthFits) {
    recorder_.event(link.connection, "malformed", "payload length " + std::to_string(header.payloadLength));
    return false;
  }
  return true;
}

bool EngineServer::silent() const {
  const int after = config_.engineFaults.silentAfterMs;
  if (after < 0) return false;
  // The steady clock never goes back and firstDownloadAt_ is set once, so an engine that has
  // fallen silent stays silent.
  std::lock_guard<std::mutex> lock(mutex_);
  return downloadSeen_ && std::chrono::steady_clock::now() - firstDownloadAt_ >= std::chrono::milliseconds(after);
}

int64_t EngineServer::sinceFirstDownloadMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!downloadSeen_) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - firstDownloadAt_)
      .count();
}

bool EngineServer::sendOn(Link& link, const Bytes& bytes, const std::string& what) {
  // Held for the whole send, so a client that stops reading can delay other senders on this link
  // by up to kSendTimeMs, but not those on other links.
  std::lock_guard<std::mutex> lock(link.sendLock);
  if (!link.socket.sendAll(bytes, kSendTimeMs)) {
    recorder_.event(link.connection, "send-failed", what);
    return false;
  }
  return true;
}

// False means no header went out, whether withheld by a fault or lost in a failed send. A header
// with bad magic counts as sent, so the caller goes on as with a good one.
bool EngineServer::sendResponseHeader(Link& link, ConnectionKind type) {
  if (config_.engineFaults.withholdResponseHeader == type) {
    recorder_.event(link.connection, "fault", "response header withheld");
    return false;
  }
  const bool badMagic = config_.engineFaults.badMagic == type;
  if (badMagic) recorder_.event(link.connection, "fault", "response header with bad magic");
  return sendOn(link, responseHeader(badMagic), "response header");
}

// Waits until the client closes the socket (what it received is recorded) or `limitMs` passed.
void EngineServer::drainUntilClosed(Link& link, int limitMs) {
  uint8_t sink[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (run_.running() && std::chrono::steady_clock::now() < deadline) {
    if (link.socket.receiveSome(sink, sizeof sink, kAcceptSliceMs) < 0) return;
  }
}

// Takes the whole declared payload in one read, splits it, and replies only after the batch proved
// complete and ended with a terminate. The reply is built during the loop but sent after it, so a
// malformed batch gets none. If a batch holds several requests, the last answer built replaces the
// earlier ones.
void EngineServer::serveNormal(Link& link, const RequestHeader& header) {
  Bytes request(header.payloadLength);
  if (!link.socket.receiveExactly(request.data(), request.size(), kRequestReadMs)) {
    recorder_.event(link.connection, "malformed", "request shorter than its payload length");
    return;
  }
  // Read before the request is parsed, so the time-sync answer can carry the time of receipt apart
  // from the time of reply, which is read when the answer is built.
  const uint64_t receivedAt = now();
  PayloadAssembler assembler(kMaxRequestLength);
  assembler.feed(request.data(), request.size());
  Payload payload;
  std::string fault;
  Bytes answer;
  bool terminated = false;
  int state;
  while ((state = assembler.next(payload, fault)) == 1) {
    // The id fills bytes 6 to 9, so a payload needs at least 10 bytes before it can be read;
    // shorter ones get 0.
    const uint32_t requestId = payload.bytes.size() >= 10 ? getU32(payload.bytes.data() + 6) : 0;
    if (payload.dataType == kTypeTimeSyncRequest && payload.bytes.size() == 12) {
      recorder_.event(link.connection, "time-sync-request", "request=" + std::to_string(requestId));
      if (!config_.engineFaults.withholdTimeSyncAnswer) answer = timeSyncResponse(requestId, receivedAt, now());
    } else if (payload.dataType == kTypeInitParamRequest && payload.bytes.size() == 12) {
      recorder_.event(link.connection, "init-param-request", "request=" + std::to_string(requestId));
      InitParamFields fields;
      fields.requestId = requestId;
      fields.castType = static_cast<uint16_t>(castType_);
      fields.streamFlags = config_.streamFlags;
      fields.playDelayMs = config_.playDelayMs;
      fields.video = config_.video;
      answer = initParams(fields);
    } else if (payload.dataType == kTypeTerminate && payload.bytes.size() == 8) {
      terminated = true;
    } else {
      recorder_.event(link.connection, "unexpected-payload", hexType(payload.dataType));
    }
  }
  // Leftover bytes mean the last payload was cut short, which counts as malformed even if a
  // terminate came before it.
  if (state < 0 || assembler.pendingBytes() > 0 || !terminated) {
    recorder_.event(link.connection, "malformed", state < 0 ? fault : "request not ended by a terminate");
    return;
  }
  if (config_.engineFaults.withholdTimeSyncAnswer && answer.empty())
    recorder_.event(link.connection, "fault", "time-sync answer withheld");
  if (silent()) {
    recorder_.event(link.connection, "fault", "silent");
  } else if (sendResponseHeader(link, kNormal) && !answer.empty()) {
    // Answer and terminate go out in one send, so they stay together under the send lock.
    Bytes reply = answer;
    const Bytes end = terminatePayload();
    reply.insert(reply.end(), end.begin(), end.end());
    sendOn(link, reply, "answer");
  }
  // Where an answer was built the client gets 3000 ms to close the socket, otherwise 30000 ms.
  drainUntilClosed(link, answer.empty() ? kHeaderWaitMs : kCloseWaitMs);
}

// The first download takes the current slot and a later one waits in the next slot, where a newer
// arrival replaces it. If all downloads have left, a new one becomes current and starts a cast
// again, but firstEver stays false.
bool EngineServer::registerDownload(const LinkPtr& link, bool& firstEver) {
  std::lock_guard<std::mutex> lock(mutex_);
  firstEver = false;
  if (currentDownload_) {
    nextDownload_ = link;
    return false;
  }
  currentDownload_ = link;
  if (!downloadSeen_) {
    firstEver = true;
    downloadSeen_ = true;
    // Set once for the engine's life; later casts and rotations do not restart the timed faults.
    firstDownloadAt_ = std::chrono::steady_clock::now();
  }
  return true;
}

void EngineServer::setCastStartHandler(std::function<void(EngineServer&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  castStartHandler_ = std::move(handler);
}

void EngineServer::announceCastStart() {
  std::function<void(EngineServer&)> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that it can be called without mutex_, because the handler may use the engine's
    // send functions, which lock it.
    handler = castStartHandler_;
  }
  if (handler) handler(*this);
}

bool EngineServer::isCurrentDownload(const LinkPtr& link) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currentDownload_ == link;
}

// The old socket is ended only once the next one exists and the old one's life time is over.
bool EngineServer::handOverIfDue(const LinkPtr& link) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With a life time of 10 s, a next socket that arrives at 4 s waits until 10 s, and one that
  // arrives at 12 s takes over on the next pass. A life time of 0 hands over as soon as a next
  // socket exists.
  if (currentDownload_ != link || !nextDownload_ || std::chrono::steady_clock::now() - link->openedAt < link->lifeTime)
    return false;
  // The slot changes before the old socket gets its terminate, so commands that look up the
  // current download from here on go to the new socket. The move also empties the next slot.
  currentDownload_ = std::move(nextDownload_);
  return true;
}

void EngineServer::leaveDownload(const LinkPtr& link) {
  std::lock_guard<std::mutex> lock(mutex_);
  // If the current download breaks off, the waiting one takes its place without regard to life
  // time, or the slot becomes empty. After a normal hand-over the link is in neither slot and
  // nothing changes.
  if (currentDownload_ == link) currentDownload_ = std::move(nextDownload_);
  if (nextDownload_ == link) nextDownload_.reset();
}

bool EngineServer::hasDownload() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currentDownload_ != nullptr;
}

bool EngineServer::sendToDownload(const Bytes& bytes, const std::string& what) {
  LinkPtr link;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the pointer is copied under the lock; a slow send would otherwise hold up every thread
    // that needs mutex_.
    link = currentDownload_;
  }
  if (!link) return false;
  // Recorded before the attempt, so a "sent" event can be followed by "send-failed" for the same
  // payload.
  recorder_.event(link->connection, "sent", what);
  return sendOn(*link, bytes, what);
}

bool EngineServer::sendExtensionCommand(const std::string& text) {
  return sendToDownload(extCmdReceivedPayload(text), "command " + text);
}

bool EngineServer::endCast() { return sendToDownload(castEndPayload(castId_), "cast end"); }

bool EngineServer::switchCast() {
  std::string address;
  std::string castId;
  int castType;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    address = switchAddress_;
    castId = switchCastId_;
    castType = switchCastType_;
  }
  // An empty address means no switch target was set, and nothing is sent.
  if (address.empty()) return false;
  // The client keeps only the part before the first "/".
  return sendToDownload(castSwitchPayload(static_cast<uint16_t>(castType), address + "/engine", castId),
                        "cast switch to " + address + " cast=" + castId);
}

// Called from the download loop on each pass while it streams. The flags are set under the lock
// before sending, so two download threads cannot send the same event twice, and a failed send is
// not repeated. A switch that is due without a target stays pending until one is set. When both
// are due, the cast end goes first.
void EngineServer::runScriptedCastEvents() {
  const int64_t since = sinceFirstDownloadMs();
  const EngineFaults& faults = config_.engineFaults;
  bool endDue = false;
  bool switchDue = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    endDue = faults.castEndAfterMs >= 0 && since >= faults.castEndAfterMs && !castEndSent_;
    switchDue = faults.castSwitchAfterMs >= 0 && since >= faults.castSwitchAfterMs && !castSwitchSent_ &&
                !switchAddress_.empty();
    castEndSent_ = castEndSent_ || endDue;
    castSwitchSent_ = castSwitchSent_ || switchDue;
  }
  if (endDue) endCast();
  if (switchDue) switchCast();
}

// False only when the send failed, which ends the download. Having no source, no frame ready or an
// unusable frame returns true, and the loop tries again at the next frame time.
bool EngineServer::sendFrame(Link& link, bool& idrRequired, int& framesSent) {
  if (!config_.frameSource || castType_ == kWaitingCastType) return true;
  FrameRequest request;
  request.idrRequired = idrRequired;
  // Only a proposal: the counter moves once a frame is accepted. With 41 used, the source is asked
  // for 42, and asked for 42 again if that frame is dropped. The counter belongs to the engine, so
  // numbering continues across a rotation.
  request.sequence = sequence_.load() + 1;
  request.engineTimeMs = now();
  AccessUnit unit;
  {
    std::lock_guard<std::mutex> lock(sourceLock_);
    if (!config_.frameSource(request, unit)) return true;
  }
  // A new socket must begin with an IDR frame. idrRequired stays set, so the next request asks for
  // one again.
  if (idrRequired && !unit.idr) {
    recorder_.event(link.connection, "source-fault", "no IDR for the first frame; frame dropped");
    return true;
  }
  VideoFrameFields fields;
  fields.sendTime = now();
  // Dates the encoding back from the send time: a stamp age of 10 ms and a lateness of 500 ms put
  // it 510 ms earlier.
  fields.encodeTime =
      fields.sendTime - static_cast<uint64_t>(config_.frameStampAgeMs + config_.engineFaults.framesLateByMs);
  fields.frameType = unit.idr ? 1 : 2;
  fields.sequence = ++sequence_;
  const Bytes payload = videoFramePayload(fields, unit.bytes);
  // Taken before waiting for the send lock, so measured latency includes that wait and the send
  // itself.
  const auto sentAt = std::chrono::steady_clock::now();
  if (!sendOn(link, payload, "frame")) return false;
  // Latency measurements match the client's receipt against this monotonic send time.
  recorder_.event(
      link.connection, "frame-sent",
      "seq=" + std::to_string(fields.sequence) + " mono_us=" +
          std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(sentAt.time_since_epoch()).count()));
  idrRequired = false;
  ++framesSent;
  return true;
}

// Sends one fault, in the order oversized length, zero length, cut payload, even if several are
// configured. The first two leave the socket open if the send worked; the cut payload returns
// false so that the socket is closed in the middle of it.
bool EngineServer::sendPayloadFault(Link& link) {
  const EngineFaults& faults = config_.engineFaults;
  Bytes head(kPayloadHeadSize + 30, 0);
  head[0] = 1;
  head[1] = 1;
  if (faults.oversizedLength) {
    // The length field starts at byte 2. It announces 4294967280 bytes, while only 30 follow the
    // head.
    putU32(head, 2, 0xFFFFFFF0u);
    recorder_.event(link.connection, "fault", "payload head with oversized length");
    return sendOn(link, head, "oversized length");
  }
  if (faults.zeroLength) {
    putU32(head, 2, 0);
    recorder_.event(link.connection, "fault", "payload head with length 0");
    return sendOn(link, head, "zero length");
  }
  VideoFrameFields fields;
  fields.sendTime = fields.encodeTime = now();
  const Bytes frame = videoFramePayload(fields, Bytes(4096, 0));
  const Bytes half(frame.begin(), frame.begin() + static_cast<long>(frame.size() / 2));
  recorder_.event(link.connection, "fault", "closed in the middle of a payload");
  sendOn(link, half, "half payload");
  return false;
}

void EngineServer::serveDownload(const LinkPtr& link, const RequestHeader& header) {
  // Without a response header the connection never registers as a download; the socket is just
  // held until the client closes it or 30 s pass.
  if (!sendResponseHeader(*link, kDownload)) {
    drainUntilClosed(*link, kHeaderWaitMs);
    return;
  }
  // The life time counts from here, after the response header went out, not from when the
  // connection was accepted.
  link->openedAt = std::chrono::steady_clock::now();
  link->lifeTime = std::chrono::seconds(header.socketLifeTime);
  const EngineFaults& faults = config_.engineFaults;
  bool firstEver = false;
  // Registered only after the response header, because from this point other threads can send on
  // the socket and their payloads must not come before it.
  if (registerDownload(link, firstEver)) announceCastStart();
  // Tied to the engine's first download, so a client that reconnects after the fault gets a normal
  // stream.
  const bool payloadFault = firstEver && (faults.oversizedLength || faults.zeroLength || faults.closeMidPayload);
  // 30 frames a second give 33333 microseconds. The clamp avoids a division by zero: a rate of 0
  // counts as 1, and 500 counts as 120, or 8333 microseconds.
  const auto frameGap =
      std::chrono::microseconds(1000000 / static_cast<int>(std::clamp<uint32_t>(config_.video.frameRate, 1, 120)));
  auto nextFrameAt = std::chrono::steady_clock::now();
  bool streaming = false;
  bool idrRequired = true;
  int framesSent = 0;
  bool silenced = false;
  uint8_t sink[4096];
  while (run_.running()) {
    if (!streaming && isCurrentDownload(link)) {
      streaming = true;
      // Restarted when a waiting socket becomes current; otherwise 5 s of waiting at 30 frames a
      // second would leave about 150 frames overdue at once.
      nextFrameAt = std::chrono::steady_clock::now();
    }
    if (streaming && handOverIfDue(link)) {
      recorder_.event(link->connection, "download-terminate", "next socket is up");
      sendOn(*link, terminatePayload(), "terminate");
      drainUntilClosed(*link, kCloseWaitMs);
      break;
    }
    if (silent() && !silenced) {
      silenced = true;
      recorder_.event(link->connection, "fault", "silent");
    }
    if (streaming && !silenced) {
      runScriptedCastEvents();
      recordClockStep();
      // The count covers frames sent on this socket, so 0 puts the fault before the first frame.
      if (payloadFault && framesSent >= faults.payloadFaultAfterFrames) {
        if (sendPayloadFault(*link)) drainUntilClosed(*link, kHeaderWaitMs);
        break;
      }
      if (std::chrono::steady_clock::now() >= nextFrameAt) {
        // Moves on by a fixed gap rather than from the present time, so a late frame does not
        // shift the ones after it. After a stall the loop catches up by one frame per pass.
        nextFrameAt += frameGap;
        if (!sendFrame(*link, idrRequired, framesSent)) break;
      }
    }
    // This receive is also the loop's wait between frames, and it shows when the client has closed
    // the socket, even while the engine is silent.
    const long got =
        link->socket.receiveSome(sink, sizeof sink, streaming && !silenced ? sliceUntil(nextFrameAt) : kSliceMs);
    if (got < 0) break;
    if (got > 0) recorder_.event(link->connection, "unexpected-bytes", std::to_string(got) + " on download");
  }
  // Every way out of the loop passes here, so a closed link does not stay in a slot and block the
  // one that is waiting.
  leaveDownload(link);
}

void EngineServer::handleUploadPayload(Link& link, const Payload& payload, bool& ended) {
  const Bytes& bytes = payload.bytes;
  if (payload.dataType == kTypeExtCmd && bytes.size() >= kExtCmdHeadSize) {
    // Everything after the fixed head is the command; a payload of just the head gives an empty
    // one.
    const std::string text(bytes.begin() + kExtCmdHeadSize, bytes.end());
    recorder_.command(link.connection, text);
    recorder_.event(link.connection, "command", text);
    if (config_.onExtensionCommand) config_.onExtensionCommand(text);
  } else if (payload.dataType == kTypeDisconnect && bytes.size() == 76) {
    const auto text = [&](size_t at) {
      const auto* begin = reinterpret_cast<const char*>(bytes.data() + at);
      // The two ids are 32-byte fields at 8 and 40, so the last ends at byte 72 of 76. strnlen
      // stops at 32 if a field is full and has no terminator.
      return std::string(begin, strnlen(begin, 32));
    };
    recorder_.event(link.connection, "disconnect", "cast=" + text(8) + " connect=" + text(40));
  } else if (payload.dataType == kTypeTerminate && bytes.size() == 8) {
    recorder_.event(link.connection, "upload-terminate", "client ends this socket");
    // Stops the loop in serveUpload, so payloads after the terminate are not handled.
    ended = true;
  } else {
    recorder_.event(link.connection, "unexpected-payload", hexType(payload.dataType));
  }
}

void EngineServer::serveUpload(Link& link) {
  // A silent engine skips the response header but still reads and records what the client sends; a
  // withheld or failed header leads to draining alone.
  if (!silent() && !sendResponseHeader(link, kUpload)) {
    drainUntilClosed(link, kHeaderWaitMs);
    return;
  }
  PayloadAssembler assembler(kMaxUploadPayload);
  uint8_t chunk[16384];
  bool ended = false;
  while (run_.running() && !ended) {
    const long got = link.socket.receiveSome(chunk, sizeof chunk, kAcceptSliceMs);
    if (got < 0) return;
    // A chunk may hold several payloads or part of one. The loop below takes out the complete
    // ones, and the rest waits in the assembler for later chunks.
    assembler.feed(chunk, static_cast<size_t>(got));
    Payload payload;
    std::string fault;
    int state;
    while (!ended && (state = assembler.next(payload, fault)) == 1) handleUploadPayload(link, payload, ended);
    if (!ended && state < 0) {
      recorder_.event(link.connection, "malformed", fault);
      return;
    }
  }
  if (ended) drainUntilClosed(link, kCloseWaitMs);
}

}  // namespace boardsim
