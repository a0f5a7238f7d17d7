// A wait event in the manner of the Windows event object: manual reset (stays set until
// reset) or auto reset (one successful wait clears it), timed waits on the monotonic clock.
// Any thread may set, reset and wait.
#pragma once

#include <condition_variable>
#include <mutex>

namespace qzos {

enum class WaitResult { Signalled, TimedOut };

class Event {
 public:
  explicit Event(bool manualReset);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // A negative time-out waits without limit.
  WaitResult wait(long long timeoutMillis);

 private:
  const bool manualReset_;
  bool signalled_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace qzos
