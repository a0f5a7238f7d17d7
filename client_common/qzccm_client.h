// qzccm_client: the communication engine's public interface, used only by the control unit.
// The public calls run on the caller's thread (one caller thread at a time); the engine calls
// back castNotify and g_pExtCmdNotifyFunc on its event thread, g_pVideoPushFunc on its player
// thread. Whatever a callback receives is valid only during the call: receivers copy.
#pragma once

#include <stdint.h>

#include "client_common/qzpi.h"  // CM_VideoPushData, CM_VideoPushFunc, g_pVideoPushFunc

#ifdef __cplusplus
extern "C" {
#endif

// Cast notification statuses: the first argument of CM_CastNotifyFunc. The second argument
// (result) and the third (extra, null when there is none) per status:
enum QZCastNotify {
  QZ_CAST_NOTIFY_STATUS_SERVER_CONNECT_START = 0,    // 0; before the session request
  QZ_CAST_NOTIFY_STATUS_SERVER_RECONNECT_START = 1,  // never raised
  QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED = 2,        // HTTP status of the accepted answer
  QZ_CAST_NOTIFY_STATUS_SWITCHING = 3,               // 0; cast switch ordered by the engine
  QZ_CAST_NOTIFY_STATUS_STARTED = 4,                 // 0; extra: CastID text (<= 32 chars, NUL)
  QZ_CAST_NOTIFY_STATUS_FINISHED = 5,                // 0; the cast ended
  QZ_CAST_NOTIFY_STATUS_WAITING = 6,                 // 0; download up, cast type 9
  QZ_CAST_NOTIFY_STATUS_ENGINE_RETRYING = 7,         // never raised
  QZ_CAST_NOTIFY_STATUS_ENGINE_RECOVERED = 8,        // never raised
  QZ_CAST_NOTIFY_SERVER_CONNECT_ERR = 9,             // -1011 after no answer in time, else -1010
  QZ_CAST_NOTIFY_SERVER_RESPONSE_ERR = 10,           // HTTP status of the refused answer
  QZ_CAST_NOTIFY_ENGINE_CONNECT_ERR = 11,            // -1011 after no answer in time, else -1010
  QZ_CAST_NOTIFY_ENGINE_ERR_NOTIFY = 12,             // -1012; never raised
  QZ_CAST_NOTIFY_SYSTEM_ERR = 13,                    // -1000 to -1003
  QZ_CAST_NOTIFY_SYSTEM_WARN = 14,                   // -2001 or -2002 (video upload)
  QZ_CAST_NOTIFY_START_VIDEO_UPLOAD = 15,            // capture device id
  QZ_CAST_NOTIFY_STOP_VIDEO_UPLOAD = 16,             // capture device id
  QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED = 17,          // 0; extra: CM_VideoFrameNotifyInfo
};

// The extra of QZ_CAST_NOTIFY_VIDEO_FRAME_RECEIVED: one received video frame.
typedef struct CM_VideoFrameNotifyInfo {
  uint64_t encodeCTime;   // server encode time converted to the client clock, ms
  uint64_t encodeETime;   // server encode time on the engine clock, ms
  uint64_t receiveCTime;  // client time of receipt, ms
  int32_t frameSize;      // bytes
  uint8_t frameType;      // QZTP frame type 1, 2 or 3
  int32_t sequenceNo;
} CM_VideoFrameNotifyInfo;

// An extension command (a board command), outgoing or received: `size` bytes at `data`, not
// NUL-terminated; size is never negative.
typedef struct CM_ExtCmdData {
  int32_t size;
  const char* data;
} CM_ExtCmdData;

// Cast notification: status (QZCastNotify), result, extra (null when none). Event thread only.
typedef void (*CM_CastNotifyFunc)(int status, int result, const void* extra);
// Received extension command: kind (always 0, received), the command, reserved (always 0).
// Event thread only.
typedef void (*CM_ExtCmdNotifyFunc)(int kind, const CM_ExtCmdData* data, int reserved);

// The callback record of qzccm_client_init; the engine copies the function reference.
typedef struct CM_CallbackFuncs {
  CM_CastNotifyFunc castNotify;
} CM_CallbackFuncs;

// Copied into the video player; read by nothing.
typedef struct CM_PlayerVideoRenderingParam {
  int32_t value[5];
} CM_PlayerVideoRenderingParam;

// Hooks the application writes after qzccm_client_init; each starts empty.
// Received commands go to g_pExtCmdNotifyFunc (empty: dropped); due frames to g_pVideoPushFunc
// (qzpi.h; empty: released undelivered). g_pRequestedCastId points to a NUL-terminated cast id
// or is null (the server chooses the cast); it is read and copied only inside
// qzccm_client_connect, so the application may change it right after that call.
extern CM_ExtCmdNotifyFunc g_pExtCmdNotifyFunc;
extern const char* g_pRequestedCastId;

// Once per process, before any other call. Keeps castNotify, creates the player thread (idle
// until a cast starts). 0; -2 a missing argument; -1 a module failed (the engine is unusable).
int qzccm_client_init(const CM_CallbackFuncs* callbacks, const CM_PlayerVideoRenderingParam* rendering);

// Starts a session: copies g_pRequestedCastId, creates the event thread, queues the server
// connect. Everything after that is reported through castNotify. 0, the event queue's error,
// or -1 when the event thread could not be created.
int qzccm_client_connect(void);

// Ends the session on the caller's thread: drops every queued event (and every event queued
// from now until the next connect), stops the event thread (waiting at most 5000 ms), the
// player and the engine connections, deletes the server session, clears the error state.
// Must not be called from a callback (it would wait for its own thread). Always 0.
int qzccm_client_disconnect(void);

// Queues one extension command for the upload connection; the bytes are copied before the
// call returns. 0; -12 the session is in its error state; -2 a null command or one larger
// than the largest accepted size (QZ_EXT_CMD_SIZE, 10240 by default); or the queue's error.
int qzccm_client_send_ext_cmd(const CM_ExtCmdData* command);

// Versions of the active engine: the QZTP version (12 bytes with terminator, e.g.
// "qztp/1.1") and the extension-command version the server reported (7 bytes with
// terminator); either output may be null. 0, or -3 when there is no active engine.
int getActiveEngineVersion(char* qztpVersion, char* extCmdVersion);

#ifdef __cplusplus
}
#endif
