/*
 * Runs an HTTP endpoint with one accepting thread and a further thread per connection. The accept
 * loop hands each client socket to serve, which reads one request, has it checked, picks a status,
 * answers and lets the connection close. An outage can close or reopen the listener meanwhile, so
 * the listener is shared under a lock, while the outage state is atomic and request threads read
 * it without that lock. Waits are cut into slices so that threads notice the end of the run. The
 * configuration, recorder and run are held by reference and must outlive those threads.
 */
#include "tools/board-sim/SessionServer.h"

#include <cstdlib>
#include <memory>

#include "tools/board-sim/SessionRequest.h"

namespace boardsim {

namespace {

// The accept loop waits this long at a time while holding listenerLock_, so setOutage can be held
// up while a slice runs.
constexpr int kAcceptSliceMs = 100;
constexpr size_t kMaxHeadBytes = 16 * 1024;
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr int kRequestTimeMs = 10000;

// The Content-Length header's value, or -1 when the head has none or it is not a number.
long contentLength(const std::string& head) {
  // The leading CR LF ties the match to the start of a header line. Case and the single space must
  // match as well.
  const std::string name = "\r\nContent-Length: ";
  const size_t at = head.find(name);
  if (at == std::string::npos) return -1;
  const char* digits = head.c_str() + at + name.size();
  char* end = nullptr;
  // strtol stops at the first character that is not a digit, so "12x" reads as 12 here; checkHead
  // later compares the whole line.
  const long value = std::strtol(digits, &end, 10);
  if (end == digits || value < 0) return -1;
  return value;
}

}  // namespace

SessionServer::SessionServer(const BoardSimConfig& config, Recorder& recorder, RunControl& run)
    : config_(config), recorder_(recorder), run_(run) {}

bool SessionServer::start(std::string& error) {
  if (!listener_.listenOn(config_.serverAddress, config_.serverPort, error)) return false;
  // Must come before the close below, because localPort() answers 0 for a closed socket. setOutage
  // reopens the port under this number.
  port_ = listener_.localPort();
  if (config_.sessionFaults.closedPort) {
    listener_.close();
    outage_ = SessionOutage::kClosedPort;
    recorder_.event(-1, "fault", "session port " + std::to_string(port_) + " closed");
  }
  run_.spawn("sim-session", [this] { acceptLoop(); });
  return true;
}

bool SessionServer::setOutage(SessionOutage outage, std::string& error) {
  std::lock_guard<std::mutex> lock(listenerLock_);
  // Tested under the lock: if the run ends just after this, acceptLoop still has to take the same
  // lock for its final close, and so closes a listener reopened here.
  if (!run_.running()) {
    error = "the run is over";
    return false;
  }
  const std::string where = "session port " + std::to_string(port_);
  if (outage == SessionOutage::kClosedPort && listener_.valid()) {
    listener_.close();
    recorder_.event(-1, "outage", where + " closed");
  }
  if (outage != SessionOutage::kClosedPort && !listener_.valid()) {
    // Binds port_, not the configured port, so clients find the same port after the outage. On
    // failure the method returns before outage_ changes.
    if (!listener_.listenOn(config_.serverAddress, port_, error)) return false;
    recorder_.event(-1, "outage-lifted", where + " open again");
  }
  // The previous value shows whether the state really changed, so setting kAnswer500 twice records
  // one event.
  const SessionOutage before = outage_.exchange(outage);
  if (outage == SessionOutage::kAnswer500 && before != outage)
    recorder_.event(-1, "outage", "every session answer 500");
  if (outage == SessionOutage::kNone && before == SessionOutage::kAnswer500)
    recorder_.event(-1, "outage-lifted", "session answers as configured");
  return true;
}

SimSocket SessionServer::acceptNext(std::string& peer) {
  std::unique_lock<std::mutex> lock(listenerLock_);
  if (listener_.valid()) return listener_.acceptClient(kAcceptSliceMs, peer);
  // Released before the pause, so setOutage can reopen the port during it.
  lock.unlock();
  run_.pause(kAcceptSliceMs);
  return SimSocket();
}

void SessionServer::acceptLoop() {
  while (run_.running()) {
    std::string peer;
    SimSocket client = acceptNext(peer);
    if (!client.valid()) continue;
    const int connection = recorder_.openConnection("session", peer);
    client.record(&recorder_, connection);
    // std::function needs a copyable callable and SimSocket can only be moved, hence the shared
    // pointer. serve receives the socket by value and closes it on return.
    auto shared = std::make_shared<SimSocket>(std::move(client));
    run_.spawn("sim-http", [this, shared, connection] { serve(std::move(*shared), connection); });
  }
  std::lock_guard<std::mutex> lock(listenerLock_);
  listener_.close();
}

bool SessionServer::readRequest(SimSocket& client, std::string& head, std::string& body, int connection) {
  std::string text;
  uint8_t chunk[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeMs);
  long length = -1;
  size_t headEnd = std::string::npos;
  while (run_.running() && std::chrono::steady_clock::now() < deadline) {
    const long got = client.receiveSome(chunk, sizeof chunk, kAcceptSliceMs);
    if (got < 0) break;
    text.append(reinterpret_cast<char*>(chunk), static_cast<size_t>(got));
    // Searches all the text so far, because the blank line can be split between two reads.
    if (headEnd == std::string::npos) {
      headEnd = text.find("\r\n\r\n");
      if (headEnd == std::string::npos && text.size() > kMaxHeadBytes) break;
      if (headEnd != std::string::npos) length = contentLength(text.substr(0, headEnd));
      // Must precede the size arithmetic below: a length of -1 cast to size_t would become a huge
      // number.
      if (headEnd != std::string::npos && (length < 0 || static_cast<size_t>(length) > kMaxBodyBytes)) {
        recorder_.event(connection, "session-problem", "no usable Content-Length");
        return false;
      }
    }
    // The 4 is the CR LF CR LF after the head: a head of 200 bytes with a length of 50 is complete
    // at 254 bytes. Further bytes are ignored.
    if (headEnd != std::string::npos && text.size() >= headEnd + 4 + static_cast<size_t>(length)) {
      head = text.substr(0, headEnd);
      body = text.substr(headEnd + 4, static_cast<size_t>(length));
      return true;
    }
  }
  // Reached on time-out, at the end of the run, when the peer closes or fails, and when the head
  // grows too long.
  recorder_.event(connection, "session-problem", "incomplete request of " + std::to_string(text.size()) + " bytes");
  return false;
}

// The order sets the precedence: an outage beats a faulty request, which beats a wrong passcode,
// and the configured status applies last. Problems are recorded even when the answer is 500.
int SessionServer::answerStatus(const SessionRequestCheck& check, int connection) {
  for (const std::string& problem : check.problems) recorder_.event(connection, "session-problem", problem);
  if (outage_ == SessionOutage::kAnswer500) return 500;
  if (!check.problems.empty()) return 400;
  if (!check.passcodeMatches) {
    recorder_.event(connection, "session-problem", "passcode does not match");
    return 401;
  }
  return config_.sessionFaults.statusCode;
}

void SessionServer::serve(SimSocket client, int connection) {
  std::string head;
  std::string body;
  if (!readRequest(client, head, body, connection)) {
    recorder_.event(connection, "close", "session");
    return;
  }
  const SessionRequestCheck check = checkSessionRequest(head, body, config_.passcode);
  recorder_.event(connection, "session-request",
                  check.hasRequestedCastId ? "requested cast " + check.requestedCastId : "no requested cast");
  const int status = answerStatus(check, connection);
  if (config_.sessionFaults.noAnswer) {
    recorder_.event(connection, "fault", "session answer withheld");
    uint8_t sink[256];
    // Keeps the connection open until the run ends or the client leaves. The read with no wait
    // discards data and is what notices the client closing.
    while (run_.pause(kAcceptSliceMs) && client.receiveSome(sink, sizeof sink, 0) >= 0) {
    }
    recorder_.event(connection, "close", "session");
    return;
  }
  // The result is not used: if the run ends during the delay, the answer is still attempted at
  // once.
  if (config_.sessionFaults.answerDelayMs > 0) run_.pause(config_.sessionFaults.answerDelayMs);
  // A configured body wins for every status, 401 included. Without one, statuses other than 401
  // carry the ordinary session body.
  const std::string answerBody = !config_.answerBody.empty() ? config_.answerBody
                                 : status == 401             ? std::string("{\"error\":\"00401\"}")
                                                             : sessionAnswerBody(config_);
  const std::string answer = httpAnswer(status, answerBody);
  const bool sent = client.sendAll(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), kRequestTimeMs);
  recorder_.event(connection, "session-answer", std::to_string(status) + (sent ? "" : " (not sent)"));
  recorder_.event(connection, "close", "session");
}

}  // namespace boardsim
