/*
 * Gives the engine a plain C-style platform interface on top of the client's C++ classes. Threads,
 * mutexes, events and sockets are handed out as untyped handles that really are pointers to those
 * objects, so each must go back to the delete call of its own kind. Exceptions thrown while such
 * an object is built are caught here and become a result code or a null handle. Bad arguments are
 * logged and refused before anything is touched. The only state kept between calls is the
 * replaceable clock, the application's push hook and a count of pushed frames.
 */
#include "client_common/qzpi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

#include "client/QZCCUClientConfig.h"
#include "client/QZEventWaitHandle.h"
#include "client/QZLogger.h"
#include "client/QZMutex.h"
#include "client/QZSocket.h"
#include "client/QZStringUtil.h"
#include "client/QZThread.h"
#include "client/QZTime.h"
#include "platform/os/OsSystem.h"

CM_VideoPushFunc g_pVideoPushFunc = nullptr;

namespace {

// Null means the system clock. It is atomic because one thread may replace the clock while others
// ask for the time.
std::atomic<QZPI_ClockFunc> g_clock{nullptr};

constexpr int kResultOk = 0;
constexpr int kResultFailed = -1;
constexpr int kResultInvalid = -2;
// Answered for any exception while a mutex or event is built, not just for a failed allocation.
// Thread creation answers kResultInvalid instead.
constexpr int kResultNoMemory = -5;

// The text goes through a "%s" format, so percent signs in it are printed and not interpreted. The
// line is passed in because __LINE__ must be taken at the caller.
void logFuncError(const char* function, int line, const char* what) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "!! Func ERR !! <%s>", what);
}

void logException(const char* function, int line, const std::exception& error) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, function, line, "%s", error.what());
}

// These casts check nothing: a handle of another kind would be used as if it were the right
// object.
qz::QZMutex* asMutex(void* section) { return static_cast<qz::QZMutex*>(section); }
qz::QZEventWaitHandle* asEvent(void* event) { return static_cast<qz::QZEventWaitHandle*>(event); }

// The socket behind a handle, or null after logging "Invalid Socket" for `function`.
qz::QZSocket* asSocket(void* socket, const char* function, int line) {
  if (!socket) logFuncError(function, line, "Invalid Socket");
  return static_cast<qz::QZSocket*>(socket);
}

}  // namespace

// ---- Threads -----------------------------------------------------------------------------

int qzpi_create_thread(void** thread, qzpi_thread_routine routine, void* argument) {
  if (!thread || !routine) {
    logFuncError("qzpi_create_thread", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  QZThread* created = nullptr;
  try {
    created = new QZThread(routine, 0);
  } catch (const std::exception& error) {
    logException("qzpi_create_thread", __LINE__, error);
    return kResultInvalid;
  }
  // Priority and name are set before the start, so the routine already runs with both.
  created->setPriority(QZThread::kPriorityNormal);
  created->setName("QZEngine");
  // The caller's handle is filled in only after this, so the routine may already be running and
  // must not rely on reading it.
  created->start(argument);
  // Whether the thread really came up shows only after the start. If it did not, the object is
  // deleted and the caller's handle stays unwritten.
  if (!created->hasHandle()) {
    delete created;
    logFuncError("qzpi_create_thread", __LINE__, "Invalid Thread");
    return kResultInvalid;
  }
  *thread = created;
  return kResultOk;
}

int qzpi_delete_thread(void* thread) {
  if (!thread) {
    logFuncError("qzpi_delete_thread", __LINE__, "Invalid Thread");
    return kResultInvalid;
  }
  // The handle is dead after this and must not be used or deleted again.
  delete static_cast<QZThread*>(thread);
  return kResultOk;
}

// ---- Critical sections -------------------------------------------------------------------

int qzpi_create_criticalsection(void** section) {
  if (!section) {
    logFuncError("qzpi_create_criticalsection", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  try {
    *section = new qz::QZMutex();
  } catch (const std::exception& error) {
    logException("qzpi_create_criticalsection", __LINE__, error);
    return kResultNoMemory;
  }
  return kResultOk;
}

// CM_SectionGuard does not look at this result, so the section must have been created before a
// guard is made on it.
int qzpi_enter_criticalsection(void* section) {
  if (!section) {
    logFuncError("qzpi_enter_criticalsection", __LINE__, "Invalid Mutex");
    return kResultInvalid;
  }
  asMutex(section)->lock();
  return kResultOk;
}

int qzpi_leave_criticalsection(void* section) {
  if (!section) {
    logFuncError("qzpi_leave_criticalsection", __LINE__, "Invalid Mutex");
    return kResultInvalid;
  }
  asMutex(section)->unlock();
  return kResultOk;
}

int qzpi_delete_criticalsection(void* section) {
  if (!section) {
    logFuncError("qzpi_delete_criticalsection", __LINE__, "Invalid Mutex");
    return kResultInvalid;
  }
  // No thread may still hold the section or wait for it at this point.
  delete asMutex(section);
  return kResultOk;
}

// ---- Events ------------------------------------------------------------------------------

int qzpi_create_event(void** event, int manualReset) {
  // Only a manualReset of exactly 1 selects manual reset; any other value, 2 included, is passed
  // on as 0.
  if (!event) {
    logFuncError("qzpi_create_event", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  try {
    *event = new qz::QZEventWaitHandle(manualReset == 1 ? 1 : 0, 0);
  } catch (const std::exception& error) {
    logException("qzpi_create_event", __LINE__, error);
    return kResultNoMemory;
  }
  return kResultOk;
}

int qzpi_delete_event(void* event) {
  if (!event) {
    logFuncError("qzpi_delete_event", __LINE__, "Invalid Event");
    return kResultInvalid;
  }
  delete asEvent(event);
  return kResultOk;
}

int qzpi_wait_event(void* event, int timeoutMillis) {
  if (!event) {
    logFuncError("qzpi_wait_event", __LINE__, "Invalid Event");
    return kResultInvalid;
  }
  // The result of the wait is passed on unchanged. cm_vplayer_waitForPlayTime relies on 0 meaning
  // that the event was set and on a timeout being something else.
  return asEvent(event)->wait(timeoutMillis);
}

int qzpi_set_event(void* event) {
  if (!event) {
    logFuncError("qzpi_set_event", __LINE__, "Invalid Event");
    return kResultInvalid;
  }
  // Any failure code of the event object is reduced to -1.
  return asEvent(event)->set() == 0 ? kResultOk : kResultFailed;
}

int qzpi_reset_event(void* event) {
  if (!event) {
    logFuncError("qzpi_reset_event", __LINE__, "Invalid Event");
    return kResultInvalid;
  }
  asEvent(event)->reset();
  return kResultOk;
}

// ---- Text and memory ---------------------------------------------------------------------

int qzpi_strlen(const char* text) {
  if (!text) {
    logFuncError("qzpi_strlen", __LINE__, "Invalid Param");
    // An empty text gives 0, so -1 stands for a missing one alone.
    return -1;
  }
  return static_cast<int>(std::strlen(text));
}

int qzpi_strcmp(const char* a, const char* b) {
  if (!a || !b) {
    logFuncError("qzpi_strcmp", __LINE__, "Invalid Param");
    // A missing text gives the same -1 as "a sorts before b", so only 0 is a clear answer: two
    // texts that are equal.
    return -1;
  }
  const int order = std::strcmp(a, b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

char* qzpi_strcpy(char* destination, size_t destinationSize, const char* source) {
  if (!destination || !source || destinationSize == 0) {
    logFuncError("qzpi_strcpy", __LINE__, "Invalid Param");
    return nullptr;
  }
  const size_t length = std::strlen(source);
  // A text that does not fit is refused, not cut, and the destination becomes empty. With 4 bytes
  // "abc" fits together with its terminator, while "abcd" leaves "".
  if (length >= destinationSize) {
    destination[0] = '\0';
    logFuncError("qzpi_strcpy", __LINE__, "Buffer too small");
    return nullptr;
  }
  std::memcpy(destination, source, length + 1);
  return destination;
}

char* qzpi_strcat(char* destination, const char* source, size_t destinationSize) {
  if (!destination || !source || destinationSize == 0) {
    logFuncError("qzpi_strcat", __LINE__, "Invalid Param");
    return nullptr;
  }
  // Bounded search: if no terminator lies within destinationSize, used equals destinationSize and
  // the call is refused below.
  const size_t used = strnlen(destination, destinationSize);
  const size_t length = std::strlen(source);
  // The used part is subtracted only after it is known to be smaller than the size, so the room
  // cannot wrap. With 8 bytes holding "abc" the room is 5: 4 more characters fit, 5 do not. A
  // refusal leaves the destination as it was, unlike qzpi_strcpy.
  if (used == destinationSize || length >= destinationSize - used) {
    logFuncError("qzpi_strcat", __LINE__, "Buffer too small");
    return nullptr;
  }
  std::memcpy(destination + used, source, length + 1);
  return destination;
}

char* qzpi_strstr(const char* text, const char* pattern) {
  if (!text || !pattern) {
    logFuncError("qzpi_strstr", __LINE__, "Invalid Param");
    return nullptr;
  }
  return const_cast<char*>(std::strstr(text, pattern));
}

// Finds the first space and nothing else; there is no set of characters to pass as in the standard
// strpbrk. Null when the text has no space.
char* qzpi_strpbrk(const char* text) {
  if (!text) {
    logFuncError("qzpi_strpbrk", __LINE__, "Invalid Param");
    return nullptr;
  }
  return const_cast<char*>(std::strchr(text, ' '));
}

int qzpi_sprintf(char* destination, size_t size, const char* format, ...) {
  if (!destination || !format || size == 0) {
    logFuncError("qzpi_sprintf", __LINE__, "Invalid Param");
    return -1;
  }
  va_list arguments;
  va_start(arguments, format);
  const int needed = std::vsnprintf(destination, size, format, arguments);
  va_end(arguments);
  if (needed < 0) {
    destination[0] = '\0';
    return -1;
  }
  // Output that was cut also answers -1, but the buffer keeps the terminated part that fitted: 8
  // characters into 8 bytes leave the first 7.
  if (static_cast<size_t>(needed) >= size) return -1;
  return needed;
}

void* qzpi_malloc(size_t size) {
  // Refused here because the standard leaves the result of a zero-byte request open; callers can
  // thus take null as failure.
  if (size == 0) {
    logFuncError("qzpi_malloc", __LINE__, "Invalid Param");
    return nullptr;
  }
  void* block = std::malloc(size);
  if (!block) logFuncError("qzpi_malloc", __LINE__, qzos::errorText(errno).c_str());
  return block;
}

void* qzpi_realloc(void* block, size_t size) {
  // Stricter than the standard realloc: a null block does not allocate and a size of 0 does not
  // free.
  if (!block || size == 0) {
    logFuncError("qzpi_realloc", __LINE__, "Invalid Param");
    return nullptr;
  }
  void* moved = std::realloc(block, size);
  // When this fails the old block is still valid and still belongs to the caller, who must not
  // overwrite the only pointer to it with the null result.
  if (!moved) logFuncError("qzpi_realloc", __LINE__, qzos::errorText(errno).c_str());
  return moved;
}

// Null is allowed and does nothing.
void qzpi_free(void* block) { std::free(block); }

// Takes no fill value: the block is always set to zero.
void* qzpi_memset(void* block, size_t length) {
  if (!block) {
    logFuncError("qzpi_memset", __LINE__, "Invalid Param");
    return nullptr;
  }
  return std::memset(block, 0, length);
}

void* qzpi_memcpy(void* destination, size_t destinationLength, const void* source, size_t sourceLength) {
  // A refused copy writes nothing yet still returns destination, so the return value does not show
  // whether the bytes were copied.
  if (!destination || !source || destinationLength < sourceLength) {
    logFuncError("qzpi_memcpy", __LINE__, "Invalid Param");
    return destination;
  }
  if (sourceLength > 0) std::memcpy(destination, source, sourceLength);
  return destination;
}

// ---- Log and time ------------------------------------------------------------------------

void qzpi_print_log(int, const char*, ...) {}

int qzpi_time(uint64_t* nowMillis) {
  if (!nowMillis) {
    logFuncError("qzpi_time", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  // Loaded once, so the pointer that is tested is also the one called, even if another thread
  // replaces the clock in between.
  const QZPI_ClockFunc clock = g_clock.load();
  *nowMillis = clock ? clock() : qz::getCurrentTimeMillis();
  return kResultOk;
}

// Null brings back the system time. The function is called on whichever thread asks for the time,
// so it must cope with several at once.
void qzpi_set_clock(QZPI_ClockFunc clock) { g_clock.store(clock); }

// ---- Configuration -----------------------------------------------------------------------

int qzpi_config_get_value(int key, char* buffer, int* size) {
  if (!buffer || !size) {
    logFuncError("qzpi_config_get_value", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  std::string value;
  if (!qz_client::QZCCUClientConfig::getInstance()->copyValue(key, &value)) return kResultFailed;
  // size works both ways: the capacity on entry, the bytes needed with terminator on return. It is
  // set even when the buffer is too small, so the caller can retry with enough room: "video" into
  // 4 bytes fails and reports 6. An unknown key leaves it unchanged.
  const int capacity = *size;
  *size = static_cast<int>(value.size()) + 1;
  if (capacity < *size) {
    logFuncError("qzpi_config_get_value", __LINE__, "copy value failed");
    return kResultFailed;
  }
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return kResultOk;
}

int qzpi_config_get_value_by_name(const char* name, char* buffer, int size, int* length) {
  if (!name || !buffer || size <= 0 || !length) {
    logFuncError("qzpi_config_get_value_by_name", __LINE__, "Invalid Param");
    return kResultFailed;
  }
  std::string value;
  if (!qz_client::QZCCUClientConfig::getInstance()->copyValue(name, &value)) return kResultFailed;
  // Unlike the lookup by key, this one cuts a long value and still succeeds. "12345" into 4 bytes
  // gives "123" and a length of 4, and into 16 bytes gives a length of 6. A value that fits
  // exactly also reports the full size, so a length equal to size does not prove a cut. The check
  // that size is above 0 keeps size - 1 from wrapping.
  const size_t copied = std::min(value.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value.data(), copied);
  buffer[copied] = '\0';
  *length = copied < value.size() ? size : static_cast<int>(value.size()) + 1;
  return kResultOk;
}

// ---- Sockets ----------------------------------------------------------------------------

void* qzpi_socket(void) {
  // The handle is an IPv4 TCP socket that is not connected yet; null when it could not be created.
  try {
    return new qz::QZSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  } catch (const std::exception& error) {
    logException("qzpi_socket", __LINE__, error);
    return nullptr;
  }
}

int qzpi_socket_delete(void* socket) {
  // Like the socket calls below, this passes its own name and line, so the log shows which call
  // got the null handle.
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_delete", __LINE__);
  if (!target) return kResultInvalid;
  delete target;
  return kResultOk;
}

int qzpi_socket_connect(void* socket, const char* address, unsigned short port) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_connect", __LINE__);
  // From here to the close, the socket object's own result is passed on unchanged; kResultInvalid
  // is added for a null handle.
  return target ? target->connect(address, port) : kResultInvalid;
}

int qzpi_socket_send(void* socket, const char* data, int length) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_send", __LINE__);
  return target ? target->send(data, length) : kResultInvalid;
}

int qzpi_socket_recv(void* socket, char* buffer, int size) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_recv", __LINE__);
  return target ? target->recv(buffer, size) : kResultInvalid;
}

int qzpi_socket_select(void* socket, int kind, int timeoutMillis) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_select", __LINE__);
  return target ? target->select(kind, timeoutMillis) : kResultInvalid;
}

int qzpi_socket_setBlockingMode(void* socket, unsigned char mode) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_setBlockingMode", __LINE__);
  return target ? target->setBlockingMode(mode) : kResultInvalid;
}

int qzpi_socket_setsockopt(void* socket, int kind, const int32_t* value) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_setsockopt", __LINE__);
  return target ? target->setOption(kind, value) : kResultInvalid;
}

int qzpi_socket_shutdown(void* socket) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_shutdown", __LINE__);
  return target ? target->shutdown() : kResultInvalid;
}

// Closing does not free the object behind the handle; qzpi_socket_delete must still be called for
// that.
int qzpi_socket_close(void* socket) {
  qz::QZSocket* target = asSocket(socket, "qzpi_socket_close", __LINE__);
  return target ? target->close() : kResultInvalid;
}

const char* qzpi_get_error_text(int code) {
  // Each thread has its own buffer, so the text needs no freeing but lasts only until the same
  // thread calls again. Two calls within one log line would both show the later text.
  thread_local char text[1024];
  qz::formatString(text, sizeof text, "%s", qzos::errorText(code).c_str());
  return text;
}

// ---- TLS ---------------------------------------------------------------------------------

void* qzpi_SSL_CTX_new(void) { return nullptr; }

void qzpi_SSL_CTX_free(void*) {}

void* qzpi_SSL_new(void*) { return nullptr; }

void qzpi_SSL_free(void*) {}

void qzpi_SSL_shutdown(void*) {}

void* qzpi_SSL_get_peer_certificate(void*) { return nullptr; }

int qzpi_SSL_read(void*, void*, int) { return 0; }

int qzpi_SSL_write(void*, const void*, int) { return 0; }

// ---- Video -------------------------------------------------------------------------------

namespace {

// Sets `field` from the decimal value of the configuration entry `name` when it has one.
void readDecimalSetting(const char* name, int32_t* field) {
  // An entry that is missing leaves the field alone. A present one is read up to its first
  // non-digit, so "30fps" gives 30 and a value without leading digits gives 0.
  std::string value;
  if (qz_client::QZCCUClientConfig::getInstance()->copyValue(name, &value)) {
    *field = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
  }
}

}  // namespace

// The caller must fill in its defaults first, because settings without an entry keep what the
// record already holds.
int qzpi_video_get_decode_capability(QZPI_VideoDecodeCapability* capability) {
  if (!capability) {
    logFuncError("qzpi_video_get_decode_capability", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  readDecimalSetting("QZ_VIDEO_DELAY_TIME", &capability->delayTime);
  readDecimalSetting("QZ_DECODE_VIDEO_MAX_BITRATE", &capability->maxBitrate);
  readDecimalSetting("QZ_DECODE_VIDEO_MAX_FRAME_RATE", &capability->maxFrameRate);
  readDecimalSetting("QZ_DECODE_VIDEO_MAX_RESOLUTION_X", &capability->maxResolutionX);
  readDecimalSetting("QZ_DECODE_VIDEO_MAX_RESOLUTION_Y", &capability->maxResolutionY);
  return kResultOk;
}

int qzpi_video_push(const CM_VideoPushData* data) {
  // Shared by all players and never reset, so the logged number runs on across casts.
  static std::atomic<int> pushCount{0};
  if (!data) {
    logFuncError("qzpi_video_push", __LINE__, "Invalid Param");
    return kResultInvalid;
  }
  const int count = ++pushCount;
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "qzpi_video_push", __LINE__, "qzpi_video_push : %d FrameType:%d", count,
                                 data->frameType);
  // The hook runs on the pushing thread and must be done with the frame when it returns, as the
  // data still points into the player's queue. Without a hook the frame is counted and logged, and
  // the push still succeeds.
  if (g_pVideoPushFunc) g_pVideoPushFunc(data);
  return kResultOk;
}
