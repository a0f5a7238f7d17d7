// qz::QZEventWaitHandle: a wait event, manual reset (reset kind 1) or auto reset (any other),
// initially not signalled. Shared between threads: any thread may set, reset and wait.
#pragma once

#include <memory>

namespace qzos {
class Event;
}

namespace qz {

class QZEventWaitHandle {
 public:
  static constexpr int kWaitSignalled = 0;
  static constexpr int kWaitTimedOut = 1;

  // The second argument and the name are accepted for the callers' sake and not used:
  // events are never shared between processes here.
  QZEventWaitHandle(int resetKind, int unused, const char* name = nullptr);
  ~QZEventWaitHandle();
  QZEventWaitHandle(const QZEventWaitHandle&) = delete;
  QZEventWaitHandle& operator=(const QZEventWaitHandle&) = delete;

  // 0 when signalled, 1 on time-out, -1 without an event. A negative time-out waits
  // without limit.
  int wait(long long timeoutMillis);
  // 0, or -1 without an event.
  int set();
  void reset();

 private:
  std::unique_ptr<qzos::Event> event_;
};

}  // namespace qz
