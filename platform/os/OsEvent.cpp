#include "platform/os/OsEvent.h"

#include <chrono>

namespace qzos {

Event::Event(bool manualReset) : manualReset_(manualReset) {}

// Waiters are woken while the lock is held: a waiter that returns may destroy the event at
// once, and nothing here touches it after the lock is released.
void Event::set() {
  std::lock_guard<std::mutex> guard(mutex_);
  signalled_ = true;
  if (manualReset_) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

void Event::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  signalled_ = false;
}

WaitResult Event::wait(long long timeoutMillis) {
  std::unique_lock<std::mutex> guard(mutex_);
  auto isSignalled = [this] { return signalled_; };
  if (timeoutMillis < 0) {
    changed_.wait(guard, isSignalled);
  } else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeoutMillis), isSignalled)) {
    return WaitResult::TimedOut;
  }
  if (!manualReset_) signalled_ = false;
  return WaitResult::Signalled;
}

}  // namespace qzos
