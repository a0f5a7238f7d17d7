// qz::QZMutex: a re-entrant lock shared between threads (the holder may lock it again).
// Construction failure throws std::bad_alloc; lock and unlock may be called from any thread.
// Works with std::lock_guard.
#pragma once

#include <memory>

namespace qzos {
class RecursiveLock;
}

namespace qz {

class QZMutex {
 public:
  QZMutex();
  ~QZMutex();
  QZMutex(const QZMutex&) = delete;
  QZMutex& operator=(const QZMutex&) = delete;

  void lock();
  void unlock();

 private:
  std::unique_ptr<qzos::RecursiveLock> section_;
};

}  // namespace qz
