// QZThread: a thread started with a routine, an argument and a priority. The thread runs
// detached: destroying the object neither waits for nor stops it, so an owner stops its
// routine through its own flag and must not free what the routine still uses.
// start and destruction are guarded by the object's own lock; the owner sets the priority
// and the name before start.
#pragma once

#include <memory>
#include <mutex>
#include <string>

// A thread routine: takes one pointer argument, returns an exit code that nobody reads.
typedef unsigned (*QZThreadRoutine)(void* argument);

class QZThread {
 public:
  static constexpr int kPriorityLowest = -2;
  static constexpr int kPriorityNormal = 0;
  static constexpr int kPriorityHighest = 2;

  // A thread whose routine receives the argument given to start.
  explicit QZThread(QZThreadRoutine routine);
  // The same; the integer is accepted for the platform interface's sake and ignored.
  QZThread(QZThreadRoutine routine, int unused);
  // A thread whose owner sets a routine without argument (it receives null).
  QZThread();
  ~QZThread();
  QZThread(const QZThread&) = delete;
  QZThread& operator=(const QZThread&) = delete;

  void setRoutineWithoutArgument(QZThreadRoutine routine);
  void setPriority(int priority) { priority_ = priority; }
  int getPriority() const { return priority_; }
  void setName(const std::string& name) { name_ = name; }

  // Starts the routine once. A priority outside -2..2 becomes 0. The routine and its
  // argument are copied into a block the new thread owns, so this object may be destroyed
  // while the thread runs.
  void start(void* argument);
  // True once start has created the thread.
  bool hasHandle() const;

 private:
  int priority_ = kPriorityNormal;
  int stackSize_ = 0;
  bool handle_ = false;
  QZThreadRoutine routineWithoutArgument_ = nullptr;
  QZThreadRoutine routineWithArgument_ = nullptr;
  std::string name_ = "QZThread";
  mutable std::mutex ownLock_;
};
