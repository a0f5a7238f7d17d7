/*
 * Carries out the socket operations as thin steps over system calls: check the handle, check the
 * arguments, make the call, then log a failure and turn it into a result code. The descriptor in
 * handle_ is -1 whenever there is no socket, and checkHandle stops the operations there.
 * setBlockingMode records the mode that connect later uses to tell an attempt in progress from a
 * failure, and select, built on poll, then waits for the outcome.
 */
#include "client/QZSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "client/QZLogger.h"
#include "client/QZTime.h"
#include "platform/os/OsSystem.h"

namespace qz {
namespace {

void logFuncError(const char* function, int line, const char* what) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "!! Func ERR !! <%s>", what);
}

void logSystemError(const char* function, int line, int errorNumber) {
  logFuncError(function, line, qzos::errorText(errorNumber).c_str());
}

short pollEventsFor(int kind) {
  switch (kind) {
    case QZSocket::kSelectWrite:
      return POLLOUT;
    case QZSocket::kSelectRead:
      return POLLIN;
    default:
      return POLLIN | POLLOUT | POLLPRI;
  }
}

// How many of the watched kinds (readable, writable, exceptional) the poll result names,
// the count a select over the same sets would give.
int readyKinds(short watched, short returned) {
  // poll reports POLLERR and POLLHUP unasked, while select would show such a socket as readable
  // and writable, so they count for both kinds. Watching everything and getting only POLLHUP gives
  // 2.
  const bool failed = (returned & (POLLERR | POLLHUP)) != 0;
  int count = 0;
  if ((watched & POLLIN) && ((returned & POLLIN) || failed)) ++count;
  if ((watched & POLLOUT) && ((returned & POLLOUT) || failed)) ++count;
  if ((watched & POLLPRI) && (returned & POLLPRI)) ++count;
  return count;
}

}  // namespace

QZSocket::QZSocket(int, int, int) {
  // SOCK_CLOEXEC closes the descriptor on exec, so a program started by this process does not
  // inherit the connection.
  handle_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (handle_ == -1) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZSocket::QZSocket", __LINE__,
                                   "socket function failed with error = %d\n", errno);
  }
}

// The owner closes the socket; an instance freed while open must not leak the descriptor.
QZSocket::~QZSocket() {
  if (handle_ != -1) ::close(handle_);
}

// The function name and line are the caller's, so the log entry points at the operation that was
// tried.
bool QZSocket::checkHandle(const char* function, int line) const {
  if (handle_ != -1) return true;
  logFuncError(function, line, "Invalid Socket");
  return false;
}

int QZSocket::connect(const char* address, uint16_t port) {
  if (!checkHandle("qz::QZSocket::connect", __LINE__)) return kResultFailed;
  if (!address) {
    logFuncError("qz::QZSocket::connect", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  // Accepts dotted text only and returns 0 for anything else, so a host name has to go through
  // getHostByName first.
  if (inet_pton(AF_INET, address, &peer.sin_addr) != 1) {
    logFuncError("qz::QZSocket::connect", __LINE__, "Invalid Address");
    return kResultFailed;
  }
  if (::connect(handle_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return kResultOk;
  // Saved at once, because the logging calls below may change errno.
  const int error = errno;
  // The attempt carries on in the background, so nothing is logged. Waiting with
  // select(kSelectWrite) tells how it ended.
  if (!blocking_ && (error == EINPROGRESS || error == EWOULDBLOCK || error == EAGAIN)) return kResultInProgress;
  logSystemError("qz::QZSocket::connect", __LINE__, error);
  return kResultFailed;
}

int QZSocket::send(const char* data, int length) {
  if (!checkHandle("qz::QZSocket::send", __LINE__)) return kResultFailed;
  if (!data || length < 0) {
    logFuncError("qz::QZSocket::send", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, whose default
  // action ends the process.
  const ssize_t sent = ::send(handle_, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (sent >= 0) return static_cast<int>(sent);
  const int error = errno;
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZSocket::send", __LINE__, "!! send ERR !! WSAGetLastError<%d>",
                                 error);
  logSystemError("qz::QZSocket::send", __LINE__, error);
  return kResultFailed;
}

int QZSocket::recv(char* buffer, int size) {
  if (!checkHandle("qz::QZSocket::recv", __LINE__)) return kResultFailed;
  if (!buffer || size < 0) {
    logFuncError("qz::QZSocket::recv", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  const ssize_t received = ::recv(handle_, buffer, static_cast<size_t>(size), 0);
  if (received >= 0) return static_cast<int>(received);
  // A non-blocking socket with nothing to read also comes here and gets kResultFailed, so wait
  // with select(kSelectRead) before calling recv in that mode.
  const int error = errno;
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "qz::QZSocket::recv", __LINE__, "!! recv ERR !! WSAGetLastError<%d>",
                                 error);
  logSystemError("qz::QZSocket::recv", __LINE__, error);
  return kResultFailed;
}

int QZSocket::close() {
  // After a successful close the handle is -1, so a second call fails here and cannot reach a
  // descriptor number that has been given out again.
  if (!checkHandle("qz::QZSocket::close", __LINE__)) return kResultFailed;
  if (::close(handle_) != 0 && errno != EINTR) {
    logSystemError("qz::QZSocket::close", __LINE__, errno);
    return kResultFailed;
  }
  // After EINTR Linux has released the descriptor already: closing again could hit another.
  handle_ = -1;
  return kResultOk;
}

int QZSocket::shutdown() {
  if (!checkHandle("qz::QZSocket::shutdown", __LINE__)) return kResultFailed;
  // Ends both directions but keeps the descriptor, so close is still due.
  if (::shutdown(handle_, SHUT_RDWR) != 0) {
    logSystemError("qz::QZSocket::shutdown", __LINE__, errno);
    return kResultFailed;
  }
  return kResultOk;
}

int QZSocket::setOption(int kind, const int32_t* value) {
  // Three of the options live at the socket level; only TCP_NODELAY needs the TCP level. The kind
  // is judged before the handle, so an unknown kind gives kResultBadKind even without a socket.
  int level = SOL_SOCKET;
  int option = 0;
  switch (kind) {
    case kOptionSendBuffer:
      option = SO_SNDBUF;
      break;
    case kOptionReceiveBuffer:
      option = SO_RCVBUF;
      break;
    case kOptionNoDelay:
      level = IPPROTO_TCP;
      option = TCP_NODELAY;
      break;
    case kOptionReuseAddress:
      option = SO_REUSEADDR;
      break;
    default:
      return kResultBadKind;
  }
  if (!checkHandle("qz::QZSocket::setOption", __LINE__)) return kResultFailed;
  if (!value) {
    logFuncError("qz::QZSocket::setOption", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  // setsockopt reads these options as an int, so the int32_t is copied into one.
  const int optionValue = *value;
  if (setsockopt(handle_, level, option, &optionValue, sizeof optionValue) != 0) {
    logSystemError("qz::QZSocket::setOption", __LINE__, errno);
    return kResultFailed;
  }
  return kResultOk;
}

// Reading SO_ERROR also clears it, so a second call in a row normally gives 0. If the query itself
// fails, its errno stands in as the error.
int QZSocket::pendingError() const {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

int QZSocket::select(int kind, int timeoutMillis) {
  // The range test relies on SelectKind running without gaps from 0 to 2.
  if (kind < kSelectWrite || kind > kSelectAll) return kResultBadKind;
  if (!checkHandle("qz::QZSocket::select", __LINE__)) return kResultFailed;
  pollfd watched{handle_, pollEventsFor(kind), 0};
  // A negative time-out means no limit; the deadline computed for it is never used.
  const uint64_t deadline = getCurrentTimeMillis() + static_cast<uint64_t>(timeoutMillis < 0 ? 0 : timeoutMillis);
  int remaining = timeoutMillis < 0 ? -1 : timeoutMillis;
  int ready = 0;
  // A signal interrupts poll early, so the wait resumes with the time left: a limit of 1000 ms
  // interrupted after 300 goes on with 700. Past the deadline the remainder is 0, since the
  // unsigned subtraction would wrap, and poll looks once more without waiting.
  while ((ready = ::poll(&watched, 1, remaining)) < 0 && errno == EINTR) {
    if (timeoutMillis < 0) continue;
    const uint64_t now = getCurrentTimeMillis();
    remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
  }
  if (ready < 0) {
    logSystemError("qz::QZSocket::select", __LINE__, errno);
    return kResultFailed;
  }
  if (ready == 0) return 0;
  // A refused connect makes the socket look writable, so the stored error must be read before it
  // is counted as ready. A read wait leaves the error for recv to report.
  if (kind != kSelectRead) {
    const int error = pendingError();
    if (error != 0) {
      logSystemError("qz::QZSocket::select", __LINE__, error);
      return kResultFailed;
    }
  }
  return readyKinds(watched.events, watched.revents);
}

int QZSocket::setBlockingMode(uint8_t mode) {
  if (!checkHandle("qz::QZSocket::setBlockingMode", __LINE__)) return kResultFailed;
  blocking_ = mode;
  // The sense flips here: mode 0 sets O_NONBLOCK and any other value clears it, so the number
  // logged is the opposite of the argument.
  const int nonBlocking = mode == 0 ? 1 : 0;
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qz::QZSocket::setBlockingMode", __LINE__,
                                 "setBlockingMode() val=%d, 0:NonBlocking-Disabled, 1:NonBlocking-Enabled",
                                 nonBlocking);
  // The present flags are read first so that just O_NONBLOCK changes. A failed read is caught
  // below before the computed value is used.
  const int flags = fcntl(handle_, F_GETFL);
  const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  if (flags == -1 || fcntl(handle_, F_SETFL, wanted) == -1) {
    logSystemError("qz::QZSocket::setBlockingMode", __LINE__, errno);
    return kResultFailed;
  }
  return kResultOk;
}

int QZSocket::getHostByName(const char* host, char* buffer, int16_t* size) {
  if (!host || !buffer || !size || *size <= 0) {
    logFuncError("qz::QZSocket::getHostByName", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  // Restricting the answer to IPv4 is what makes the sockaddr_in cast below valid; one socket type
  // also avoids repeated entries for an address.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host, nullptr, &hints, &found);
  if (status != 0 || !found) {
    // EAI_SYSTEM means the cause is in errno; other codes have their own text.
    logFuncError("qz::QZSocket::getHostByName", __LINE__,
                 status == EAI_SYSTEM ? qzos::errorText(errno).c_str() : gai_strerror(status));
    return kResultFailed;
  }
  char text[INET_ADDRSTRLEN] = {};
  // Copied out before freeaddrinfo releases the list it comes from.
  inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  const size_t length = std::strlen(text);
  if (length + 1 > static_cast<size_t>(*size)) {
    logFuncError("qz::QZSocket::getHostByName", __LINE__, "Buffer too small");
    return kResultFailed;
  }
  std::memcpy(buffer, text, length + 1);
  *size = static_cast<int16_t>(length);
  return kResultOk;
}

}  // namespace qz
