/*
 * Starts a routine on a detached thread, so nothing here joins it or collects its result. Routine,
 * priority and name are set first, and start copies them into the new thread's closure under
 * ownLock_.
 */
#include "client/QZThread.h"

#include "client/QZLogger.h"
#include "platform/os/OsThread.h"

QZThread::QZThread(QZThreadRoutine routine) : routineWithArgument_(routine) {}

QZThread::QZThread(QZThreadRoutine routine, int) : routineWithArgument_(routine) {}

QZThread::QZThread() = default;

QZThread::~QZThread() {
  // Clears the object's fields only; a routine already running goes on.
  std::lock_guard<std::mutex> guard(ownLock_);
  handle_ = false;
  routineWithArgument_ = nullptr;
  routineWithoutArgument_ = nullptr;
}

void QZThread::setRoutineWithoutArgument(QZThreadRoutine routine) {
  std::lock_guard<std::mutex> guard(ownLock_);
  // Cleared because start prefers this pointer whenever it is set.
  routineWithArgument_ = nullptr;
  routineWithoutArgument_ = routine;
}

void QZThread::start(void* argument) {
  std::lock_guard<std::mutex> guard(ownLock_);
  // The flag stays set after the routine returns, so a finished thread also blocks another start.
  if (handle_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "QZThread::start", __LINE__, "!! Func ERR !! <%s>",
                                   "Thread already started");
    return;
  }
  QZThreadRoutine routine = routineWithArgument_ ? routineWithArgument_ : routineWithoutArgument_;
  if (!routine) return;
  void* routineArgument = routineWithArgument_ ? argument : nullptr;
  // An out-of-range priority becomes normal; it is not moved to the nearest limit.
  if (priority_ < kPriorityLowest || priority_ > kPriorityHighest) priority_ = kPriorityNormal;

  // Local copies let the new thread run without touching this object, which may be gone by then.
  const int priority = priority_;
  const std::string name = name_;
  handle_ = qzos::startDetachedThread(
      [routine, routineArgument, priority, name] {
        qzos::setCurrentThreadName(name.c_str());
        qzos::setCurrentThreadPriority(priority);
        routine(routineArgument);
      },
      static_cast<size_t>(stackSize_));
  // handle_ is false here, so start can be tried again.
  if (!handle_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "QZThread::start", __LINE__, "!! Func ERR !! <%s>",
                                   "Thread creation failed");
  }
}

bool QZThread::hasHandle() const {
  std::lock_guard<std::mutex> guard(ownLock_);
  return handle_;
}
