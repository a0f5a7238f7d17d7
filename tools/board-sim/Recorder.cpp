/*
 * Collects what happens in a run from several threads under one mutex. openConnection() gives out
 * the id that the other calls use to add bytes or a type to that connection's record. Events are
 * stored first, then waiting threads are woken, then the callback runs. Readers get copies, so
 * they can go through them while the run continues.
 */
#include "tools/board-sim/Recorder.h"

#include <algorithm>

namespace boardsim {

Recorder::Recorder(EventFn onEvent) : onEvent_(std::move(onEvent)), start_(std::chrono::steady_clock::now()) {}

int Recorder::openConnection(const std::string& role, const std::string& peer) {
  int id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids count from 1 and records are not removed, so an id is always its index plus one, which
    // find() depends on.
    id = static_cast<int>(connections_.size()) + 1;
    ConnectionRecord record;
    record.id = id;
    record.role = role;
    connections_.push_back(std::move(record));
  }
  // Must come after the lock is released, because event() takes the same non-recursive mutex.
  event(id, "open", role + " from " + peer);
  return id;
}

// The caller holds the mutex and must drop the pointer before releasing it, since a new connection
// can move the records. Ids outside the range, such as -1, give null, and the byte and type
// setters then do nothing.
ConnectionRecord* Recorder::find(int connection) {
  if (connection < 1 || connection > static_cast<int>(connections_.size())) return nullptr;
  return &connections_[connection - 1];
}

void Recorder::setType(int connection, ConnectionKind type) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* record = find(connection)) record->type = type;
}

void Recorder::received(int connection, const uint8_t* bytes, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* record = find(connection)) record->received.insert(record->received.end(), bytes, bytes + size);
}

void Recorder::sent(int connection, const uint8_t* bytes, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto* record = find(connection)) record->sent.insert(record->sent.end(), bytes, bytes + size);
}

int64_t Recorder::elapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void Recorder::event(int connection, const std::string& kind, const std::string& detail) {
  SimEvent happened;
  // Taken before the lock, so two threads can store their events in a slightly different order
  // than their times.
  happened.atMs = elapsedMs();
  happened.connection = connection;
  happened.kind = kind;
  happened.detail = detail;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(happened);
  }
  changed_.notify_all();
  // Called without the lock so that the callback may use the recorder itself. Two threads can be
  // in it at once.
  if (onEvent_) onEvent_(happened);
}

void Recorder::header(int connection, const RequestHeader& header) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto* record = find(connection);
  // An unknown connection still gets its header recorded, with an empty role.
  headers_.push_back({connection, record ? record->role : std::string(), header});
}

void Recorder::command(int connection, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.push_back({connection, text});
}

std::vector<SimEvent> Recorder::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<ConnectionRecord> Recorder::connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

std::vector<HeaderRecord> Recorder::headers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return headers_;
}

std::vector<CommandRecord> Recorder::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

size_t Recorder::countEventsLocked(const std::string& kind) const {
  return static_cast<size_t>(
      std::count_if(events_.begin(), events_.end(), [&](const SimEvent& e) { return e.kind == kind; }));
}

size_t Recorder::countEvents(const std::string& kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return countEventsLocked(kind);
}

bool Recorder::waitForEvents(const std::string& kind, size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts from the start of the run, so events that came before the call also satisfy it. Only
  // event() wakes this wait; adding bytes, headers or commands does not.
  return changed_.wait_for(lock, limit, [&] { return countEventsLocked(kind) >= count; });
}

}  // namespace boardsim
