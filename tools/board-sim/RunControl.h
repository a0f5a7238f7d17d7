// The lifetime of one simulator run: the stop flag with the run's deadline, interruptible waits,
// and the named threads of the run, all joined by stop(). Any thread; stop() must not be called
// from one of the run's own threads (use requestStop there).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace boardsim {

class RunControl {
 public:
  // A run time of 0 (or less) sets no deadline: the run lasts until a stop is requested.
  explicit RunControl(int runSeconds);
  ~RunControl();

  // False once a stop was requested or the run time is over.
  bool running() const;
  // Sleeps `ms` or until the run ends; answers running().
  bool pause(int ms);
  void requestStop();
  // Requests the stop and joins every thread of the run.
  void stop();
  // Blocks until the run ends (stop requested or run time over).
  void waitForEnd();
  // Starts `body` on a thread named `name` (at most 15 characters are kept).
  void spawn(const std::string& name, std::function<void()> body);

 private:
  const bool bounded_;
  const std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stopRequested_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  // Joins the threads that have ended, so a long run does not keep them all.
  void reapFinished();

  std::list<Worker> threads_;
};

}  // namespace boardsim
