// The simulator's record of a run: every byte each connection received and sent, the parsed
// request headers, the extension commands, and a list of events (one per connection and happening).
// Any thread; every call takes the recorder's lock, and the event callback runs outside it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/board-sim/QztpWire.h"

namespace boardsim {

struct SimEvent {
  int64_t atMs = 0;     // since the simulator started
  int connection = -1;  // the connection it happened on, -1 for none
  std::string kind;     // e.g. "open", "close", "session-request", "header", "command", "fault"
  std::string detail;   // never carries the passcode
};

struct ConnectionRecord {
  int id = 0;
  std::string role;  // "session", "engine" or "switch-engine"
  ConnectionKind type = kNone;
  Bytes received;
  Bytes sent;
};

struct HeaderRecord {
  int connection = 0;
  std::string role;
  RequestHeader header;
};

struct CommandRecord {
  int connection = 0;
  std::string text;
};

class Recorder {
 public:
  using EventFn = std::function<void(const SimEvent&)>;
  explicit Recorder(EventFn onEvent);

  int openConnection(const std::string& role, const std::string& peer);
  void setType(int connection, ConnectionKind type);
  void received(int connection, const uint8_t* bytes, size_t size);
  void sent(int connection, const uint8_t* bytes, size_t size);
  void event(int connection, const std::string& kind, const std::string& detail);
  void header(int connection, const RequestHeader& header);
  void command(int connection, const std::string& text);

  std::vector<SimEvent> events() const;
  std::vector<ConnectionRecord> connections() const;
  std::vector<HeaderRecord> headers() const;
  std::vector<CommandRecord> commands() const;
  size_t countEvents(const std::string& kind) const;
  // Now on the events' clock: milliseconds since the recorder was made.
  int64_t elapsedMs() const;
  // Waits until at least `count` events of `kind` exist or `limit` passed; answers whether they do.
  bool waitForEvents(const std::string& kind, size_t count, std::chrono::milliseconds limit) const;

 private:
  size_t countEventsLocked(const std::string& kind) const;
  ConnectionRecord* find(int connection);

  EventFn onEvent_;
  std::chrono::steady_clock::time_point start_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<SimEvent> events_;
  std::vector<ConnectionRecord> connections_;
  std::vector<HeaderRecord> headers_;
  std::vector<CommandRecord> commands_;
};

}  // namespace boardsim
