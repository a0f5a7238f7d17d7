// A re-entrant lock over a POSIX recursive mutex: the thread that holds it may take it again.
// Any thread; construction and destruction are the owner's business.
#pragma once

#include <pthread.h>

namespace qzos {

class RecursiveLock {
 public:
  RecursiveLock();
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock();
  void unlock();
  bool tryLock();

 private:
  pthread_mutex_t mutex_;
};

}  // namespace qzos
