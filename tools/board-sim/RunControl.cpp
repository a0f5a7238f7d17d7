/*
 * Decides how long a run lasts and owns its worker threads. A run ends on a stop request or, if
 * the given seconds are above zero, at a deadline. Workers are expected to check running() or
 * pause() and return, because stop() joins them and waits as long as they take.
 */
#include "tools/board-sim/RunControl.h"

#include <pthread.h>

namespace boardsim {

RunControl::RunControl(int runSeconds)
    : bounded_(runSeconds > 0),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(bounded_ ? runSeconds : 0)) {}

RunControl::~RunControl() { stop(); }

bool RunControl::running() const {
  return !stopRequested_.load() && (!bounded_ || std::chrono::steady_clock::now() < deadline_);
}

bool RunControl::pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // A pause of 5000 ms with 200 ms left wakes after 200 ms and answers false.
  if (bounded_) until = std::min(deadline_, until);
  wake_.wait_until(lock, until, [this] { return stopRequested_.load(); });
  return running();
}

void RunControl::requestStop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a thread between checking the flag and going to sleep cannot
    // miss the notification.
    stopRequested_ = true;
  }
  wake_.notify_all();
}

void RunControl::waitForEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto stopped = [this] { return stopRequested_.load(); };
  if (bounded_) {
    wake_.wait_until(lock, deadline_, stopped);
  } else {
    wake_.wait(lock, stopped);
  }
}

void RunControl::stop() {
  requestStop();
  for (;;) {
    std::thread next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads_.empty()) return;
      next = std::move(threads_.front().thread);
      threads_.pop_front();
    }
    // Joined outside the lock, since a worker may need the mutex in pause() or spawn() before it
    // can finish.
    if (next.joinable()) next.join();
  }
}

// The caller holds the mutex. Only threads whose body has returned are joined, so the wait is
// short.
void RunControl::reapFinished() {
  for (auto worker = threads_.begin(); worker != threads_.end();) {
    if (!worker->finished->load()) {
      ++worker;
      continue;
    }
    worker->thread.join();
    worker = threads_.erase(worker);
  }
}

void RunControl::spawn(const std::string& name, std::function<void()> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Refusing new threads after a stop request lets the joining loop in stop() reach an empty list.
  if (stopRequested_) return;
  reapFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([name, finished, body = std::move(body)] {
    // Linux limits thread names to 15 characters plus the terminator and rejects longer ones.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    body();
    finished->store(true);
  });
  threads_.push_back({std::move(thread), std::move(finished)});
}

}  // namespace boardsim
