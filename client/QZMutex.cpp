/*
 * Passes lock and unlock on to the platform's recursive lock, held by pointer so that the header
 * needs just a forward declaration. A missing lock is logged and the call returns without locking.
 */
#include "client/QZMutex.h"

#include <cerrno>
#include <new>

#include "client/QZLogger.h"
#include "platform/os/OsLock.h"
#include "platform/os/OsSystem.h"

namespace qz {

// The nothrow allocation gives null on failure, which leaves room to log before std::bad_alloc is
// thrown.
QZMutex::QZMutex() : section_(new (std::nothrow) qzos::RecursiveLock()) {
  if (!section_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZMutex::QZMutex", 28, "!! Constructor ERR !! <%s>",
                                   qzos::errorText(errno).c_str());
    throw std::bad_alloc();
  }
}

// Defaulted here because unique_ptr needs the complete RecursiveLock type to delete it.
QZMutex::~QZMutex() = default;

void QZMutex::lock() {
  if (!section_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZMutex::lock", 69, "!! Func ERR !! <%s>", "Invalid Mutex");
    return;
  }
  section_->lock();
}

void QZMutex::unlock() {
  if (!section_) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZMutex::unlock", 86, "!! Func ERR !! <%s>", "Invalid Mutex");
    return;
  }
  section_->unlock();
}

}  // namespace qz
