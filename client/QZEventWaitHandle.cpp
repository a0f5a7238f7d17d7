/*
 * Wraps an operating system event and turns its results into the integer codes callers expect,
 * logging an error when there is no event to act on.
 */
#include "client/QZEventWaitHandle.h"

#include <cerrno>
#include <new>

#include "client/QZLogger.h"
#include "platform/os/OsEvent.h"
#include "platform/os/OsSystem.h"

namespace qz {
namespace {

void logInvalidEvent(const char* function, int line) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "!! Func ERR !! <%s>", "Invalid Event");
}

}  // namespace

// The non-throwing new lets a failed allocation be logged before bad_alloc is thrown, so
// construction never completes without an event.
QZEventWaitHandle::QZEventWaitHandle(int resetKind, int, const char*)
    : event_(new (std::nothrow) qzos::Event(resetKind == 1)) {
  if (!event_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZEventWaitHandle::QZEventWaitHandle", 47,
                                   "!! Constructor ERR !! <%s>", qzos::errorText(errno).c_str());
    throw std::bad_alloc();
  }
}

// Defined here because the unique_ptr needs the complete Event type to delete it, and the header
// only declares it.
QZEventWaitHandle::~QZEventWaitHandle() = default;

int QZEventWaitHandle::wait(long long timeoutMillis) {
  if (!event_) {
    logInvalidEvent("qz::QZEventWaitHandle::wait", 108);
    return -1;
  }
  return event_->wait(timeoutMillis) == qzos::WaitResult::Signalled ? kWaitSignalled : kWaitTimedOut;
}

int QZEventWaitHandle::set() {
  if (!event_) {
    logInvalidEvent("qz::QZEventWaitHandle::set", 186);
    return -1;
  }
  event_->set();
  return 0;
}

void QZEventWaitHandle::reset() {
  if (!event_) {
    logInvalidEvent("qz::QZEventWaitHandle::reset", 208);
    return;
  }
  event_->reset();
}

}  // namespace qz
