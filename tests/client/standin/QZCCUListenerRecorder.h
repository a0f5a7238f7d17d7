// A listener for the control unit's tests that records every frame, board command and UI
// notification it receives; registered for its lifetime. Its slots run on any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUQZControl.h"
#include "tests/support/TestSupport.h"

namespace qzstandin {

// The slots copy what they keep out of the event under lock_, and the readers return copies, so a
// test can inspect a result while further events arrive.
class Recorder {
 public:
  Recorder() {
    listener_.onNotifyUIEvent = [this](const qz_client::QZCCUUINotifyEvent* event) {
      std::lock_guard<std::mutex> guard(lock_);
      types_.push_back(event->type);
      values_[event->type].push_back(event->value);
      ++counts_[event->type];
    };
    listener_.onVideoFrameReceived = [this](const qz_client::QZCCUVideoFrameEvent* event) {
      std::lock_guard<std::mutex> guard(lock_);
      frames_.emplace_back(reinterpret_cast<const char*>(event->frame->data), event->frame->size);
    };
    listener_.onExtCommandReceived = [this](const qz_client::QZCCUExtCommandEvent* event) {
      std::lock_guard<std::mutex> guard(lock_);
      // A command is stored as kind and bytes joined by a colon, such as "(none):hello" when
      // kindName is null.
      commands_.push_back(std::string(event->kindName ? event->kindName : "(none)") + ":" +
                          std::string(event->data->data, event->data->size));
    };
    qz_client::QZCCUQZControl::addListener(&listener_);
  }
  // The listener is removed before the members its slots write to are destroyed.
  ~Recorder() { qz_client::QZCCUQZControl::removeListener(&listener_); }

  std::vector<int> types() {
    std::lock_guard<std::mutex> guard(lock_);
    return types_;
  }
  // The values of the notifications of `type`, in arrival order.
  std::vector<int> values(int type) {
    std::lock_guard<std::mutex> guard(lock_);
    // Indexing creates an empty entry for a type not seen yet, so an unknown type gives an empty
    // list.
    return values_[type];
  }
  std::vector<std::string> frames() {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
  }
  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
  }
  int count(int type) {
    std::lock_guard<std::mutex> guard(lock_);
    return counts_[type];
  }
  bool waitFor(int type, int times = 1) {
    // The lock is taken inside count() for each poll; holding it across the wait would block the
    // slots and deadlock, since std::mutex is not recursive.
    return qztest::waitUntil([&] { return count(type) >= times; });
  }
  // Frames and commands survive a clear; only the UI notification records start again from
  // nothing.
  void clear() {
    std::lock_guard<std::mutex> guard(lock_);
    types_.clear();
    values_.clear();
    counts_.clear();
  }

 private:
  qz_client::QZCCUListener listener_;
  std::mutex lock_;
  std::vector<int> types_;
  std::map<int, std::vector<int>> values_;
  std::map<int, int> counts_;
  std::vector<std::string> frames_;
  std::vector<std::string> commands_;
};

}  // namespace qzstandin
