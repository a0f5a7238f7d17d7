// Event control: the event queue, the error state, the session now open and the table of event
// handlers. Every step that changes a session runs as an event on the event thread, in queue
// order. Any thread queues and reports errors; only the event thread executes. A thread that
// worked for a session that has ended is stale: its events and errors are dropped. No engine
// lock is held while a handler or an application callback runs.
#pragma once

#include <cstdint>

#include "client_common/qzccm_client.h"

enum CM_EventType {
  CM_EVT_NONE = 0,
  CM_EVT_CONNECT_SERVER = 1,
  CM_EVT_DELETE_SERVER_SESSION = 2,
  CM_EVT_CONNECT_ENGINE = 3,      // data: CastID text
  CM_EVT_DISCONNECT_ENGINE = 4,   // data: CastID text, or none for the active engine
  CM_EVT_NOTIFY_CAST_STATUS = 5,  // data: CM_EventQueueRealData and the extra
  CM_EVT_START_PLAYER = 6,        // data: CastID text
  CM_EVT_STOP_PLAYER = 7,
  CM_EVT_RESERVED = 8,
  CM_EVT_SEND_INPUT_INFO = 9,
  CCM_EVT_SEND_EXT_CMD = 10,  // data: int32 size, then the command bytes
  CCM_EVT_RECV_EXT_CMD = 11,  // data: the received command bytes
  CM_EVT_INIT_VIDEO_UPLOADER = 12,
  CCM_EVT_START_VIDEO_UPLOAD = 13,  // data: the engine's upload request
  CM_EVT_STOP_VIDEO_UPLOAD = 14,    // value: capture device id
  CM_EVT_SEND_DISPLAY_EXTENSION = 15,
};

// Kinds of session error handed to cm_eventctrl_onError.
enum CM_ErrorKind {
  CM_ERROR_KIND_SYSTEM_0 = 0,
  CM_ERROR_KIND_SYSTEM_1 = 1,
  CM_ERROR_KIND_SYSTEM_2 = 2,
  CM_ERROR_KIND_SYSTEM_3 = 3,
  CM_ERROR_KIND_SERVER_CONNECT = 4,
  CM_ERROR_KIND_SERVER_RESPONSE = 5,
  CM_ERROR_KIND_ENGINE_CONNECT = 6,
  CM_ERROR_KIND_ENGINE_NOTIFY = 7,
};

// Network stats (of the network state machine) that the event control sets.
enum {
  CM_NETWORK_STAT_DISCONNECTED = 1,
  CM_NETWORK_STAT_ERROR = 3,
  CM_NETWORK_STAT_FINISHED = 5,
};

// Head of the data of event 5; the extra bytes follow it.
struct CM_EventQueueRealData {
  int32_t extraLength;
  int32_t result;
  int32_t status;
};

// What the other engine modules do for the events and for initialisation and disconnect. An
// empty entry means the module is not part of this engine: its step is skipped (and logged).
struct CM_EventHandlers {
  int (*initializeNetwork)(void);
  int (*initializePlayer)(const CM_PlayerVideoRenderingParam* rendering);
  int (*createPlayerThread)(void);
  int (*connectToQZServer)(void);                                              // event 1
  int (*deleteServerSession)(void);                                            // event 2 and disconnect
  int (*connectToQZEngine)(const char* castId);                                // event 3
  int (*disconnectQzEngine)(const char* castId);                               // event 4; null: the active engine
  int (*startPlayer)(const char* castId);                                      // event 6
  int (*stopPlayer)(void);                                                     // event 7 and disconnect
  int (*sendInputInfo)(uint32_t value, const uint8_t* data, uint32_t length);  // event 9
  int (*sendExtCmd)(const uint8_t* record, uint32_t length);                   // event 10
  int (*initializeVideoUploader)(void);                                        // event 12
  int (*startVideoUpload)(const uint8_t* request, uint32_t length);            // event 13
  int (*stopVideoUpload)(uint32_t captureDeviceId);                   // event 14 and disconnect (0: the active one)
  int (*sendDisplayExtension)(const uint8_t* data, uint32_t length);  // event 15
  int (*disconnectEngine)(void);                                      // disconnect: every engine and its record
  void (*setNetworkStat)(int stat);
};

// Creates the event queue (closed) and the error state: 0, or -1.
int cm_eventctrl_initialize(void);
// Replaces the handler table (copied); before the first connect, while no event thread runs.
void cm_eventctrl_setHandlers(const CM_EventHandlers* handlers);
const CM_EventHandlers* cm_eventctrl_getHandlers(void);
void cm_eventctrl_setCastNotify(CM_CastNotifyFunc castNotify);

// Queues one event; the data bytes are copied. 0 (also when dropped between sessions); -2 data
// length without data; -11 the queue is full.
int cm_eventctrl_enqueue(uint32_t type, uint32_t value, const void* data, uint32_t dataLength);
// Queues event 5 for castNotify(status, result, extra).
int cm_eventctrl_notifyStatus(int status, int result, const void* extra, uint32_t extraLength);

// Session bounds of the queue: open for `session` (emptied, accepting, waking the event thread)
// and close (emptied, dropping; the session has ended). Called by connect and disconnect.
void cm_eventctrl_openQueue(void* wakeEvent, uint32_t session);
void cm_eventctrl_closeQueue(void);
// True on a thread that works for a session that has ended: what it does must not reach the
// session now open, nor the next one.
bool cm_eventctrl_isStale(void);
// The oldest event copied into *buffer (grown as needed): 0, -3 none.
int cm_eventctrl_takeEvent(uint8_t** buffer, uint32_t* bufferCapacity, uint32_t* length);
// Runs one taken event record (event thread only).
void cm_eventctrl_execute(const uint8_t* record, uint32_t length);

// The first error or end of a session is reported; every later one is ignored until
// cm_eventctrl_clearErrorState (disconnect). Those of stale threads are ignored.
void cm_eventctrl_onError(int kind, int code);
void cm_eventctrl_onCastFinished(void);
bool cm_eventctrl_isErrorState(void);
void cm_eventctrl_clearErrorState(void);

// Drops what is queued and queues the switch to the engine with newCastId.
int cm_eventctrl_switchCast(const char* newCastId);
