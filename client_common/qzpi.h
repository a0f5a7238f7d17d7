// qzpi: the engine's platform interface. Everything the engine needs from its host (threads,
// critical sections, events, text and memory helpers, the clock, configuration values,
// sockets, video hand-off) goes through these C functions. Any thread may call any of them;
// none holds a lock beyond the object it wraps.
//
// Results: 0 success; -2 a null handle or missing argument (logged "!! Func ERR !! <...>");
// -5 allocating an object failed; -1 the wrapped service failed. Handles are opaque.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- Threads -----------------------------------------------------------------------------

// A thread routine: one pointer argument, an exit code nobody reads.
typedef unsigned (*qzpi_thread_routine)(void* argument);

// Starts `routine(argument)` on a new thread (normal priority) and stores its handle in
// `*thread`: 0; -2 for a null out handle, a null routine or when the thread could not start.
int qzpi_create_thread(void** thread, qzpi_thread_routine routine, void* argument);
// Frees the handle without waiting: the routine must end on its own stop flag. 0; null: -2.
int qzpi_delete_thread(void* thread);

// ---- Critical sections (re-entrant for the owning thread) --------------------------------

// 0; null out handle: -2; allocation failure: -5.
int qzpi_create_criticalsection(void** section);
// 0; null: -2.
int qzpi_enter_criticalsection(void* section);
// 0; null: -2.
int qzpi_leave_criticalsection(void* section);
// 0; null: -2.
int qzpi_delete_criticalsection(void* section);

// ---- Events (unnamed, initially not signalled) -------------------------------------------

// `manualReset` 1: manual reset; any other value: automatic reset. 0; null out: -2;
// creation failure: -5.
int qzpi_create_event(void** event, int manualReset);
// 0; null: -2.
int qzpi_delete_event(void* event);
// 0 signalled, 1 time-out, -1 the object holds no event; null: -2. A time-out of -1 (any
// negative value) waits without limit.
int qzpi_wait_event(void* event, int timeoutMillis);
// 0; -1 when signalling failed; null: -2.
int qzpi_set_event(void* event);
// 0; null: -2.
int qzpi_reset_event(void* event);

// ---- Text and memory ---------------------------------------------------------------------

// The text's length; -1 for null.
int qzpi_strlen(const char* text);
// Byte-wise unsigned comparison: exactly -1, 0 or 1; -1 when either text is null.
int qzpi_strcmp(const char* a, const char* b);
// Bounded copy (the source and its terminator must fit `destinationSize`): the destination,
// or null when it does not fit, an argument is null or the size is 0 (destination then "").
char* qzpi_strcpy(char* destination, size_t destinationSize, const char* source);
// Bounded append, as qzpi_strcpy: the destination, or null (destination then unchanged).
char* qzpi_strcat(char* destination, const char* source, size_t destinationSize);
// The first occurrence of `pattern` in `text`, or null.
char* qzpi_strstr(const char* text, const char* pattern);
// The first blank (" ") in `text`, or null.
char* qzpi_strpbrk(const char* text);
// Formats at most size - 1 characters, always terminated: the count written, or -1 when the
// text had to be cut, an argument is null or the size is 0.
int qzpi_sprintf(char* destination, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A block that is not cleared; null for size 0 or when memory is exhausted.
void* qzpi_malloc(size_t size);
// The moved or grown block; null when the block is null, the size is 0 or memory is
// exhausted (the old block then stays valid).
void* qzpi_realloc(void* block, size_t size);
// Frees a block from qzpi_malloc or qzpi_realloc; null is ignored.
void qzpi_free(void* block);
// Fills the block with zero bytes: the block; null: null.
void* qzpi_memset(void* block, size_t length);
// Copies `sourceLength` bytes when both pointers are set and they fit `destinationLength`;
// otherwise copies nothing (logged). Always returns the destination.
void* qzpi_memcpy(void* destination, size_t destinationLength, const void* source, size_t sourceLength);

// ---- Log and time ------------------------------------------------------------------------

// The engine's diagnostic hook (level 0 dump, 1 error, 2 warning, 3 information, 4 trace).
// Writes nothing on this platform.
void qzpi_print_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Stores the client clock in milliseconds: 0; null: -2.
int qzpi_time(uint64_t* nowMillis);
// Replaces the clock qzpi_time reads (tests steer the engine's time with it); null restores the
// system clock. Any thread; readers see the new clock from their next call.
typedef uint64_t (*QZPI_ClockFunc)(void);
void qzpi_set_clock(QZPI_ClockFunc clock);

// ---- Configuration -----------------------------------------------------------------------

// Copies the value of the client configuration's key index (QZConfigKey) into `buffer` and
// sets `*size` (the buffer's size on entry) to the value's length + 1: 0. -1 when the index
// has no value (nothing logged), when the value does not fit (`*size` still set) or an
// argument is null.
int qzpi_config_get_value(int key, char* buffer, int* size);
// Copies the value of the entry named `name`, cut to size - 1 characters and terminated;
// `*length` is the value's length + 1, or `size` when it was cut: 0. -1 when no entry has
// that name (the buffer is untouched) or an argument is null.
int qzpi_config_get_value_by_name(const char* name, char* buffer, int size, int* length);

// ---- Sockets (IPv4 TCP; every call answers -2 for a null socket) -------------------------

// A new socket object, or null when it could not be made. A socket whose system socket
// could not be created is still returned and fails its later operations with -1001.
void* qzpi_socket(void);
// Frees the socket object (closing it when still open): 0; null: -2.
int qzpi_socket_delete(void* socket);
// `address` is dotted IPv4 text: 0 connected, -1003 in progress (non-blocking), -1001.
int qzpi_socket_connect(void* socket, const char* address, unsigned short port);
// Bytes accepted, or -1001.
int qzpi_socket_send(void* socket, const char* data, int length);
// Bytes received, 0 closed by the peer, or -1001.
int qzpi_socket_recv(void* socket, char* buffer, int size);
// `kind` 0 write, 1 read, 2 all: a ready count, 0 time-out, -1 unknown kind, -1001 (also
// when waiting for writing finds a refused connect).
int qzpi_socket_select(void* socket, int kind, int timeoutMillis);
// `mode` 0 non-blocking, 1 blocking: 0 or -1001.
int qzpi_socket_setBlockingMode(void* socket, unsigned char mode);
// `kind` 0 send buffer, 1 receive buffer, 2 no-delay, 3 reuse address: 0, -1, -1001.
int qzpi_socket_setsockopt(void* socket, int kind, const int32_t* value);
// Both directions: 0 or -1001.
int qzpi_socket_shutdown(void* socket);
// 0 or -1001 (also for a socket closed before).
int qzpi_socket_close(void* socket);
// The system's message text for an error code, in a buffer of the calling thread that the
// thread's next call overwrites.
const char* qzpi_get_error_text(int code);

// ---- TLS: this platform provides none ----------------------------------------------------

// Null: no context.
void* qzpi_SSL_CTX_new(void);
void qzpi_SSL_CTX_free(void* context);
// Null: no session.
void* qzpi_SSL_new(void* context);
void qzpi_SSL_free(void* ssl);
void qzpi_SSL_shutdown(void* ssl);
// Null: no certificate.
void* qzpi_SSL_get_peer_certificate(void* ssl);
// Transfer nothing: 0.
int qzpi_SSL_read(void* ssl, void* buffer, int size);
int qzpi_SSL_write(void* ssl, const void* data, int length);

// ---- Video -------------------------------------------------------------------------------

// The video decoder's limits. The caller clears the record; fields whose configuration key
// has no entry keep their value.
typedef struct QZPI_VideoDecodeCapability {
  int32_t maxBitrate;
  int32_t maxFrameRate;
  int32_t maxResolutionX;
  int32_t maxResolutionY;
  int32_t delayTime;  // ms
} QZPI_VideoDecodeCapability;

// Fills the record from "QZ_DECODE_VIDEO_MAX_BITRATE", "QZ_DECODE_VIDEO_MAX_FRAME_RATE",
// "QZ_DECODE_VIDEO_MAX_RESOLUTION_X", "QZ_DECODE_VIDEO_MAX_RESOLUTION_Y" and
// "QZ_VIDEO_DELAY_TIME": 0; null: -2.
int qzpi_video_get_decode_capability(QZPI_VideoDecodeCapability* capability);

// One due video frame handed to the application; `data` is valid only during the call.
typedef struct CM_VideoPushData {
  const uint8_t* data;
  int32_t size;
  int32_t frameType;  // 0 I-frame, 1 P-frame, 2 the third kind
  int32_t sequenceNo;
  uint64_t playCTime;  // play time on the client clock, ms
} CM_VideoPushData;

typedef void (*CM_VideoPushFunc)(const CM_VideoPushData* data);

// The application's frame handler; empty until the control unit stores it.
extern CM_VideoPushFunc g_pVideoPushFunc;

// Hands one due frame to g_pVideoPushFunc, or drops it when none is set: 0; null: -2.
// Called on the engine's player thread.
int qzpi_video_push(const CM_VideoPushData* data);

#ifdef __cplusplus
}
#endif
